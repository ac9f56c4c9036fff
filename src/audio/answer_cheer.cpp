/*
 * Answers each CORRECTANSWER message with cheer(), which grows the star, holds it, shrinks it and
 * hides it.
 */
#include "audio/answer_cheer.h"

#include "app/messages.h"
#include "platform/tween/tweens.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

void AnswerCheer::onStart() {
    if (star) star->setActive(false);
    Bus::addListener(app::msg::CORRECTANSWER,
                     MessageHandler::of(this, &AnswerCheer::OnCorrectAnswer));
}

void AnswerCheer::onDisable() {
    Bus::removeListener(app::msg::CORRECTANSWER,
                        MessageHandler::of(this, &AnswerCheer::OnCorrectAnswer));
}

void AnswerCheer::OnCorrectAnswer(const platform::Message&) {
    if (!star) return;
    // The old routine's shrink and hide would otherwise cut the new cheer short.
    stopAllRoutines();
    startRoutine(cheer());
}

platform::Routine AnswerCheer::cheer() {
    platform::Tweens::of(engine()).kill(*star);
    star->setLocalScale({0.2f, 0.2f, 1});
    star->setActive(true);
    platform::Tween::scaleTo(*star, {1, 1, 1}, 0.35f, platform::Ease::OutBack);
    // The wait includes the 0.35 s of growth, so 1.1 s leaves the star about 0.75 s at full size.
    co_await platform::WaitSeconds{showSeconds};
    platform::Tween::scaleTo(*star, {0.1f, 0.1f, 1}, 0.2f, platform::Ease::InQuad);
    co_await platform::WaitSeconds{0.2};
    star->setActive(false);
}

}  // namespace audio
