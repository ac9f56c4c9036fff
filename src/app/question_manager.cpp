/*
 * Lets static callers set one shared label, taken from the object of the QuestionManager created
 * last; with no live label the text is dropped.
 */
#include "app/question_manager.h"

#include "platform/core/class_state.h"

namespace app {
namespace {
platform::Ref<platform::Text> gLabel;
const bool kReset = platform::ClassState::onReset([] { gLabel = {}; });
}  // namespace

void QuestionManager::onCreate() {
    gLabel = object().get<platform::Text>();
}

void QuestionManager::setQuestionText(const std::string& question) {
    if (auto* label = gLabel.get()) {
        label->text = question;
        label->object().touch();
    }
}

}  // namespace app
