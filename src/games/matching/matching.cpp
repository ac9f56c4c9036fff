/*
 * Poses one matching question: picks a shape and the piece that will carry it, shows the shape on
 * missingObject and fills the pieces. The order matters: resetPieces() clears choicesNum before
 * drawChoices() checks it for repeats, and drawChoices() reads positionOfAnswer, which must be set
 * by then.
 */
#include "games/matching/matching.h"

#include "app/practice.h"
#include "audio/question_answer_audio.h"
#include "games/matching/matching_activity.h"
#include "platform/core/class_state.h"

namespace games {

int Matching::positionOfAnswer = 0;
namespace {
const bool kReset = platform::ClassState::onReset([] { Matching::positionOfAnswer = 0; });
}  // namespace

void Matching::SetupQuestion() {
    resetPieces();
    const int listSize = static_cast<int>(shapesList.size());
    // Practice picks a shape among those it asks anyway.
    if (auto hard = app::Practice::pick(activityNumber(), kMatchingActivity.progress, listSize - 1))
        chosenNumber = hard->first;
    else
        chosenNumber = platform::Random::range(0, listSize - 1);
    positionOfAnswer = platform::Random::range(0, kPieces - 1);
    const std::string name = chosenNumber >= 0 && chosenNumber < static_cast<int>(shapesName.size())
                                 ? shapesName[chosenNumber]
                                 : std::string();
    pose("Match the " + name + " to its shadow", "matching");
    if (missingObject)
        if (auto* image = missingObject->get<platform::Image>()) {
            image->sprite =
                chosenNumber >= 0 && chosenNumber < listSize ? shapesList[chosenNumber] : nullptr;
            missingObject->touch();
        }
    // With fewer than four shapes this draws nothing: choicesNum stays at -1 and the pieces appear
    // without a picture.
    drawChoices(chosenNumber, listSize);
    showPieces(shapesList);
    // Comes after pose(), which queues the prompt that queuedSeconds() measures.
    app::QuestionRecord::asked({activityNumber(), name, name, chosenNumber, std::nullopt},
                               audio::QuestionAnswerAudio::queuedSeconds());
}

}  // namespace games
