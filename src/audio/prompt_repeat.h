// Hear it again: a child who cannot read has only the voice. A tap on the speaker button (in
// the same place in every activity) or on the mascot (where it is on screen) replays the
// spoken prompt of the question being asked, and after a quiet spell (no touch at all) the
// prompt plays once more by itself. Neither happens once an answer has been given (the prompt
// is then silenced until the next question), while the prompt is still being spoken, or while
// the board is hidden for an ad.
#pragma once

#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/tween/tweens.h"

namespace audio {

class PromptRepeat : public platform::Behaviour<PromptRepeat> {
  public:
    // Set in the scene: the mascot that is tapped (it carries a Button), the question loop's
    // board, shown while a question is posed, and the loop's event raised as each question
    // starts (GameDecider::OnQuestionFired; the loop sits above this folder).
    platform::SceneObject* mascot = nullptr;
    platform::SceneObject* speaker = nullptr;  // carries a Button too
    platform::SceneObject* gameboard = nullptr;
    platform::Event* questionFired = nullptr;
    double quietSeconds = 8.0;

    void OnQuestionFired();
    // The mascot was tapped.
    void mascotTapped();
    // The speaker button was tapped: the same, and the button bounces to say it heard.
    void speakerTapped();
    // Whether the prompt may be spoken again now.
    bool canReplay() const;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    void replay();

    bool posed_ = false;          // a question has been posed in this scene
    bool quietReplayed_ = false;  // the once-more of this question has been played
    double promptEndsAt_ = 0;
    double lastTouchAt_ = 0;
    std::uint64_t presses_ = 0;
    platform::Tween bounce_;
};

}  // namespace audio
