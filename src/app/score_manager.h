// The question counter of the game scene: "n/5", and one step past five the sticker scene
// follows 2 s later. It lives and dies with its scene. OnSeriesOver is raised just before that
// scene loads, while the game scene is still whole.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/media/text.h"

namespace app {

class ScoreManager : public platform::Behaviour<ScoreManager> {
  public:
    // Questions in a series: the counter reads 1/kSeries to kSeries/kSeries, and the step past
    // the last earns the sticker.
    static constexpr int kSeries = 5;

    int questionNumber = 0;

    // The live counter, or none (an instance whose object is gone counts as absent).
    static ScoreManager* Instance();
    // Raised by the sticker routine right before it loads the sticker scene.
    class SeriesDelegate : public platform::Event {};
    static SeriesDelegate OnSeriesOver;

    void increaseQuestionNumber();
    void resetQuestionNumber() { questionNumber = 0; }

  protected:
    void onCreate() override;

  private:
    platform::Routine stickerRoutine();
    platform::Text* text_ = nullptr;
};

}  // namespace app
