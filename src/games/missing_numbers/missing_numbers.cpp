#include "games/missing_numbers/missing_numbers.h"

#include "app/practice.h"
#include "audio/question_answer_audio.h"
#include "games/missing_numbers/missing_numbers_activity.h"
#include "platform/core/class_state.h"
#include "platform/services/translation.h"

namespace games {

int MissingNumbers::positionOfAnswer = 0;
namespace {
const bool kReset = platform::ClassState::onReset([] { MissingNumbers::positionOfAnswer = 0; });
}  // namespace

void MissingNumbers::SetupQuestion() {
    resetPieces();
    numbersNum = {};
    // Practice picks a missing numeral and the row's start among the rows it asks anyway.
    const auto hard = app::Practice::pick(activityNumber(), kMissingNumbersActivity.progress);
    startNumber = hard ? hard->second : platform::Random::range(0, 4);
    pose(platform::N_("Find the missing number"), "missingNumbers");
    // One of the places a piece could fill: never the last of the row.
    chosenNumber = hard ? hard->first - hard->second : platform::Random::range(0, kPieces - 1);
    const int listSize = static_cast<int>(numbersList.size());
    for (int i = 0; i < kPlaces; ++i) {
        const int index = startNumber + i;
        if (i < static_cast<int>(numbersObjects.size()) && numbersObjects[i])
            if (auto* image = numbersObjects[i]->get<platform::Image>()) {
                image->sprite = i == chosenNumber  ? missingBox
                                : index < listSize ? numbersList[index]
                                                   : nullptr;
                numbersObjects[i]->touch();
            }
        numbersNum[i] = index;
    }
    positionOfAnswer = platform::Random::range(0, kPieces - 1);
    drawChoices(numbersNum[chosenNumber], listSize);
    showPieces(numbersList);
    // Recorded as the row with its gap ("2 3 _ 5 6"); its numbers are the missing numeral and
    // the first one of the row. Entry k of the list shows k.
    std::string row;
    for (int i = 0; i < kPlaces; ++i)
        row +=
            (i ? " " : "") + (i == chosenNumber ? std::string("_") : std::to_string(numbersNum[i]));
    const int missing = numbersNum[chosenNumber];
    app::QuestionRecord::asked({activityNumber(), row, choiceName(missing), missing, startNumber},
                               audio::QuestionAnswerAudio::queuedSeconds());
}

platform::SceneObject* MissingNumbers::dropTarget() const {
    if (chosenNumber < 0 || chosenNumber >= static_cast<int>(numbersObjects.size())) return nullptr;
    return numbersObjects[chosenNumber];
}

}  // namespace games
