/*
 * Steps the score manager's question number and makes up for a QUESTIONOVER that has not come by
 * the end of a series. A question's start steps the number while it is below kSeries; the right
 * answer at kSeries takes the last step and sets a flag. QUESTIONOVER clears the flag, and a
 * series end that still finds it set sends the message itself.
 */
#include "scenes/score_binding.h"

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/score_manager.h"

namespace scenes {

using platform::Bus;
using platform::MessageHandler;

void ScoreBinding::onEnable() {
    app::GameDecider::OnQuestionFired.subscribe(this, &ScoreBinding::OnQuestionFired);
    Bus::addListener(app::msg::CORRECTANSWER,
                     MessageHandler::of(this, &ScoreBinding::OnCorrectAnswer));
    Bus::addListener(app::msg::OnParticle, MessageHandler::of(this, &ScoreBinding::OnParticle));
    Bus::addListener(app::msg::QUESTIONOVER,
                     MessageHandler::of(this, &ScoreBinding::OnQuestionOver));
    app::ScoreManager::OnSeriesOver.subscribe(this, &ScoreBinding::OnSeriesOver);
}

// Mirrors onEnable entry by entry: a listener added there needs its removal here, or it would
// still be called after disabling.
void ScoreBinding::onDisable() {
    app::GameDecider::OnQuestionFired.unsubscribe(this, &ScoreBinding::OnQuestionFired);
    Bus::removeListener(app::msg::CORRECTANSWER,
                        MessageHandler::of(this, &ScoreBinding::OnCorrectAnswer));
    Bus::removeListener(app::msg::OnParticle, MessageHandler::of(this, &ScoreBinding::OnParticle));
    Bus::removeListener(app::msg::QUESTIONOVER,
                        MessageHandler::of(this, &ScoreBinding::OnQuestionOver));
    app::ScoreManager::OnSeriesOver.unsubscribe(this, &ScoreBinding::OnSeriesOver);
}

void ScoreBinding::OnQuestionFired() {
    auto* score = app::ScoreManager::Instance();
    // Stops at kSeries, so a question's start never takes the last step; that one belongs to
    // seriesAnswered.
    if (score && score->questionNumber < app::ScoreManager::kSeries)
        score->increaseQuestionNumber();
}

const app::ActivityDescriptor* ScoreBinding::asking() const {
    return decider ? decider->descriptorFor(decider->randomGame) : nullptr;
}

void ScoreBinding::OnCorrectAnswer(const platform::Message&) {
    auto* activity = asking();
    // An activity with the hook is left to OnParticle, so one answer is not counted by both
    // handlers.
    if (!activity || !activity->rightAnswerOnBurst) seriesAnswered();
}

void ScoreBinding::OnParticle(const platform::Message&) {
    // Counting sends a burst on every touched parrot; its hook tells the last one.
    auto* activity = asking();
    if (!activity || !activity->rightAnswerOnBurst) return;
    auto* component = decider->activityFor(activity->number);
    if (component && activity->rightAnswerOnBurst(*component)) seriesAnswered();
}

void ScoreBinding::seriesAnswered() {
    auto* score = app::ScoreManager::Instance();
    // Right answers earlier in the series do nothing here, and once the number has moved past
    // kSeries a repeated one no longer matches.
    if (!score || score->questionNumber != app::ScoreManager::kSeries) return;
    // Set before the step, so it already holds if the step itself sets off OnSeriesOver.
    overOwed_ = true;
    score->increaseQuestionNumber();
}

void ScoreBinding::OnQuestionOver(const platform::Message&) {
    overOwed_ = false;
}

void ScoreBinding::OnSeriesOver() {
    if (!overOwed_) return;
    overOwed_ = false;
    Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
}

}  // namespace scenes
