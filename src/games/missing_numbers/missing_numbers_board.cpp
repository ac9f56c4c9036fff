#include "games/missing_numbers/missing_numbers_board.h"

#include <string>

#include "games/drag/drag_board.h"

namespace games {
namespace {
// The board's middle: halfway across the free area right of the parrot.
constexpr float kCentreX = 0.7f;
constexpr float kRowY = 1.1f;
constexpr float kPlaceSize = 1.3f;
constexpr float kPlaceSpacing = 1.55f;
// Pieces sit a row below, far enough that none starts on a place.
constexpr float kPiecesY = -1.7f;
constexpr float kPieceSize = 1.25f;
constexpr float kPieceSpacing = 1.75f;
}  // namespace

void buildMissingNumbersBoard(platform::SceneObject& board, MissingNumbers& missingNumbers,
                              platform::Text& instruction) {
    missingNumbers.instruction = &instruction;
    missingNumbers.numbersList.clear();
    for (int n = 0; n <= 9; ++n)
        missingNumbers.numbersList.push_back(
            platform::Resources::sprite("images/numbers/" + std::to_string(n)));
    missingNumbers.missingBox = platform::Resources::sprite("images/numbers/box");

    missingNumbers.numbersObjects.clear();
    for (int i = 0; i < MissingNumbers::kPlaces; ++i) {
        const float x = kCentreX + (i - (MissingNumbers::kPlaces - 1) / 2.0f) * kPlaceSpacing;
        missingNumbers.numbersObjects.push_back(
            &drag_board::addPicture(board, "MissingNumberPlace" + std::to_string(i), {x, kRowY, 0},
                                    kPlaceSize, drag_board::kTargetOrder));
    }

    // A soft light spot marks where a drop counts; a hand shows how to drag.
    drag_board::addHelpers(board, missingNumbers, "MissingNumber");

    missingNumbers.choicesObjects.clear();
    for (int i = 0; i < MissingNumbers::kPieces; ++i) {
        const float x = kCentreX + (i - (MissingNumbers::kPieces - 1) / 2.0f) * kPieceSpacing;
        missingNumbers.choicesObjects.push_back(&drag_board::addPiece<DragMissingNumbers>(
            board, "MissingNumberPiece" + std::to_string(i), {x, kPiecesY, 0}, kPieceSize, true));
    }
}

}  // namespace games
