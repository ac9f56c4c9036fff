#include "scenes/score_binding.h"

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/score_manager.h"
#include "games/counting/counting.h"

namespace scenes {

using platform::Bus;
using platform::MessageHandler;

void ScoreBinding::onEnable() {
    app::GameDecider::OnQuestionFired.subscribe(this, &ScoreBinding::OnQuestionFired);
    Bus::addListener(app::msg::CORRECTANSWER,
                     MessageHandler::of(this, &ScoreBinding::OnCorrectAnswer));
    Bus::addListener(app::msg::OnParticle, MessageHandler::of(this, &ScoreBinding::OnParticle));
}

void ScoreBinding::onDisable() {
    app::GameDecider::OnQuestionFired.unsubscribe(this, &ScoreBinding::OnQuestionFired);
    Bus::removeListener(app::msg::CORRECTANSWER,
                        MessageHandler::of(this, &ScoreBinding::OnCorrectAnswer));
    Bus::removeListener(app::msg::OnParticle, MessageHandler::of(this, &ScoreBinding::OnParticle));
}

void ScoreBinding::OnQuestionFired() {
    auto* score = app::ScoreManager::Instance();
    if (score && score->questionNumber < kSeries) score->increaseQuestionNumber();
}

bool ScoreBinding::countingAsks() const {
    return decider && counting && decider->randomGame == app::kCounting;
}

void ScoreBinding::OnCorrectAnswer(const platform::Message&) {
    if (!countingAsks()) seriesAnswered();
}

void ScoreBinding::OnParticle(const platform::Message&) {
    // Counting sends a burst on every touched parrot; the last one is the right answer.
    if (countingAsks() && counting->numCats > 0 && counting->count == counting->numCats)
        seriesAnswered();
}

void ScoreBinding::seriesAnswered() {
    auto* score = app::ScoreManager::Instance();
    if (score && score->questionNumber == kSeries) score->increaseQuestionNumber();
}

}  // namespace scenes
