#include "games/matching/matching_board.h"

#include <string>

#include "games/drag/drag_board.h"

namespace games {
namespace {
// The board's middle: halfway across the free area right of the parrot.
constexpr float kCentreX = 0.7f;
constexpr float kShadowY = 1.0f;
// Pieces and shadow share a size, so the right piece covers its shadow exactly.
constexpr float kShapeSize = 1.65f;
constexpr float kPiecesY = -1.8f;
constexpr float kCardScale = 1.15f;  // a margin of card around each shape
constexpr float kPieceSpacing = 2.0f;

// Shape picture and the name the label reads ("Match the <name> to its shadow").
constexpr const char* kShapes[] = {"apple", "banana", "pear",   "cherry", "pineapple", "strawberry",
                                   "star",  "heart",  "rabbit", "cat",    "turtle",    "penguin"};
}  // namespace

void buildMatchingBoard(platform::SceneObject& board, Matching& matching,
                        platform::Text& instruction) {
    matching.instruction = &instruction;
    matching.shapesList.clear();
    matching.shapesName.clear();
    for (const char* shape : kShapes) {
        matching.shapesList.push_back(
            platform::Resources::sprite(std::string("images/shapes/") + shape));
        matching.shapesName.emplace_back(shape);
    }

    // A soft light spot marks where a drop counts; a hand shows how to drag.
    drag_board::addHelpers(board, matching, "Matching");

    auto& shadow = drag_board::addPicture(board, "MatchingShadow", {kCentreX, kShadowY, 0},
                                          kShapeSize, drag_board::kTargetOrder);
    auto& shadowImage = *shadow.get<platform::Image>();
    shadowImage.silhouette = true;
    shadowImage.color = {0.16f, 0.18f, 0.3f, 0.85f};
    matching.missingObject = &shadow;

    matching.choicesObjects.clear();
    for (int i = 0; i < Matching::kPieces; ++i) {
        const float x = kCentreX + (i - (Matching::kPieces - 1) / 2.0f) * kPieceSpacing;
        matching.choicesObjects.push_back(
            &drag_board::addPiece<DragMatching>(board, "MatchingPiece" + std::to_string(i),
                                                {x, kPiecesY, 0}, kShapeSize, true, kCardScale));
    }
}

}  // namespace games
