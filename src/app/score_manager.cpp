/*
 * Counts the questions of a series and shows the count in the Text on its own object. The first
 * instance registers itself; a later one, while that lives, destroys its own object. Going past
 * the series starts the routine that ends it.
 */
#include "app/score_manager.h"

#include <string>

#include "app/messages.h"
#include "platform/core/class_state.h"

namespace app {

ScoreManager::SeriesDelegate ScoreManager::OnSeriesOver;

namespace {
platform::Ref<ScoreManager> gInstance;
const bool kReset = platform::ClassState::onReset([] {
    gInstance = {};
    ScoreManager::OnSeriesOver.clear();
});
}  // namespace

ScoreManager* ScoreManager::Instance() {
    return gInstance.get();
}

void ScoreManager::onCreate() {
    if (!gInstance)
        gInstance = this;
    else
        engine().destroy(object());
    questionNumber = 0;
    text_ = object().get<platform::Text>();
}

void ScoreManager::increaseQuestionNumber() {
    ++questionNumber;
    // With kSeries at 5, calls one to five only count; the sixth starts the routine.
    if (questionNumber > kSeries) startRoutine(stickerRoutine());
    if (text_) text_->text = std::to_string(questionNumber) + "/" + std::to_string(kSeries);
    object().touch();
}

platform::Routine ScoreManager::stickerRoutine() {
    co_await platform::WaitSeconds{2};
    OnSeriesOver.raise();
    platform::SceneManager::loadScene(scene::Sticker);
}

}  // namespace app
