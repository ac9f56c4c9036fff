/*
 * Pairs each judgement with its effect sound and bus messages, so a caller passes only the sending
 * component and, for a right answer, the point of the burst.
 */
#include "games/answer/answer_verdict.h"

#include "app/messages.h"
#include "audio/audio_fx.h"
#include "platform/core/bus.h"
#include "platform/tween/tweens.h"

namespace games {

void AnswerVerdict::wrongTouch(platform::Component* sender) {
    audio::AudioFx::playWrongAudio();
    platform::Bus::send(sender, app::msg::WRONGANSWER, 1);
}

void AnswerVerdict::wrongDrop(platform::Component* sender) {
    platform::Bus::send(sender, app::msg::WRONGANSWER, 1);
    audio::AudioFx::playWrongAudio();
}

void AnswerVerdict::right(platform::Component* sender, platform::Vec3 burstAt) {
    audio::AudioFx::playCorrectAudio();
    platform::Bus::send(sender, app::msg::CORRECTANSWER, 1);
    platform::Bus::send(sender, app::msg::OnParticle, burstAt);
}

// Only y is tweened and the button stays active, so the caller must restore its position before
// using it again.
void AnswerVerdict::drop(platform::SceneObject& button) {
    platform::Tween::moveY(button, kDropY, kDropTime);
}

}  // namespace games
