#include "scenes/score_binding.h"

#include "app/game_decider.h"
#include "app/score_manager.h"

namespace scenes {

void ScoreBinding::onEnable() {
    app::GameDecider::OnQuestionFired.subscribe(this, &ScoreBinding::OnQuestionFired);
}

void ScoreBinding::onDisable() {
    app::GameDecider::OnQuestionFired.unsubscribe(this, &ScoreBinding::OnQuestionFired);
}

void ScoreBinding::OnQuestionFired() {
    if (auto* score = app::ScoreManager::Instance()) score->increaseQuestionNumber();
}

}  // namespace scenes
