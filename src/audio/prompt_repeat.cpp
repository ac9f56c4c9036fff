/*
 * Replays the prompt of the posed question on a tap or after a quiet spell. OnQuestionFired starts
 * the cycle and notes when the prompt ends; canReplay() guards both ways in, and replay() moves
 * that end forward. onUpdate watches the press count to measure the quiet.
 */
#include "audio/prompt_repeat.h"

#include <algorithm>

#include "audio/question_answer_audio.h"
#include "platform/core/log.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/button.h"
#include "platform/media/input.h"
#include "platform/tween/tweens.h"

namespace audio {

using platform::HandlerKey;

void PromptRepeat::onEnable() {
    if (questionFired) questionFired->subscribe(this, &PromptRepeat::OnQuestionFired);
    if (mascot)
        if (auto* button = mascot->get<platform::Button>())
            button->onClick.addListener(HandlerKey::owned(this), [this] { mascotTapped(); });
    if (speaker)
        if (auto* button = speaker->get<platform::Button>())
            button->onClick.addListener(HandlerKey::owned(this, 1), [this] { speakerTapped(); });
    // Presses made while the component was disabled are not taken for a new touch.
    presses_ = platform::Input::pressCount();
}

void PromptRepeat::onDisable() {
    if (questionFired) questionFired->unsubscribe(this, &PromptRepeat::OnQuestionFired);
    if (mascot)
        if (auto* button = mascot->get<platform::Button>())
            button->onClick.removeListener(HandlerKey::owned(this));
    if (speaker)
        if (auto* button = speaker->get<platform::Button>())
            button->onClick.removeListener(HandlerKey::owned(this, 1));
}

void PromptRepeat::OnQuestionFired() {
    const double now = platform::Time::time();
    posed_ = true;
    quietReplayed_ = false;
    promptEndsAt_ = now + QuestionAnswerAudio::queuedSeconds();
    lastTouchAt_ = now;
}

bool PromptRepeat::canReplay() const {
    if (!posed_ || QuestionAnswerAudio::stopQ) return false;
    if (gameboard && !gameboard->activeInHierarchy()) return false;
    if (platform::Time::time() < promptEndsAt_) return false;
    if (auto* voice = QuestionAnswerAudio::audioPlayer.get())
        if (voice->isPlaying()) return false;  // a counted number, say
    return true;
}

void PromptRepeat::mascotTapped() {
    if (canReplay()) replay();
}

void PromptRepeat::speakerTapped() {
    // A second punch waits until the first is over. The bounce comes even when no replay is
    // allowed.
    if (speaker && !bounce_.active())
        bounce_ = platform::Tween::punchScale(*speaker, {0.25f, 0.25f, 0}, 0.4f);
    if (canReplay()) replay();
}

void PromptRepeat::replay() {
    platform::Log::info("prompt again");
    promptEndsAt_ = platform::Time::time() + QuestionAnswerAudio::queuedSeconds();
    startRoutine(QuestionAnswerAudio::playQuestion());
    // The parrot is the one speaking.
    if (mascot)
        if (auto* animator = mascot->get<platform::Animator>()) animator->play("Talk");
}

void PromptRepeat::onUpdate() {
    const double now = platform::Time::time();
    const std::uint64_t presses = platform::Input::pressCount();
    if (presses != presses_) {
        presses_ = presses;
        lastTouchAt_ = now;
    }
    if (quietReplayed_ || !canReplay()) return;
    // The quiet runs from the later of the two times: a touch at 3 s and a prompt ending at 5 s
    // give a replay at 13 s with the default 8 s.
    if (now - std::max(lastTouchAt_, promptEndsAt_) < quietSeconds) return;
    // Set only here, so tapped replays do not use up the automatic one; the next question clears
    // it.
    quietReplayed_ = true;
    replay();
}

}  // namespace audio
