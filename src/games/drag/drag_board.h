// Board pieces shared by the two drag activities: a draggable piece (image, layout rectangle,
// box collider and its drag component), optionally on a white card, and a plain picture place.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"

namespace games::drag_board {

// Sorting orders inside a drag board: targets, then cards, then the pictures on them.
inline constexpr int kTargetOrder = 10;
inline constexpr int kCardOrder = 20;
inline constexpr int kPieceOrder = 21;
inline constexpr int kHintOrder = 400;  // above a lifted piece, below the particles

// The hand that shows how to drag, and its fingertip relative to the picture's centre.
inline constexpr float kHintSize = 1.1f;
inline constexpr platform::Vec3 kHintTip{-0.08f * kHintSize, 0.45f * kHintSize, 0};

// A picture in a square of `size` at `position` under `board`.
inline platform::SceneObject& addPicture(platform::SceneObject& board, std::string name,
                                         platform::Vec3 position, float size, int sortingOrder) {
    auto& o = board.engine().createObject(std::move(name), &board);
    o.setLocalPosition(position);
    o.add<platform::LayoutRect>(platform::Vec2{size, size});
    o.add<platform::Image>().sortingOrder = sortingOrder;
    return o;
}

// A hidden piece (the activity shows it when it poses a question). With `card`, a white rounded
// card `cardScale` times the picture's size is drawn behind it, so it reads as a tile to pick
// up.
template <class Piece>
platform::SceneObject& addPiece(platform::SceneObject& board, std::string name,
                                platform::Vec3 position, float size, bool card,
                                float cardScale = 1.0f) {
    auto& piece = addPicture(board, std::move(name), position, size, kPieceOrder);
    piece.add<platform::BoxCollider2D>(platform::Vec2{size, size});
    piece.add<Piece>();
    if (card) {
        auto& back = board.engine().createObject(piece.name() + "Card", &piece);
        back.add<platform::LayoutRect>(platform::Vec2{size * cardScale, size * cardScale});
        auto& image = back.add<platform::Image>(platform::Resources::sprite("images/ui/card-drag"));
        image.preserveAspect = false;
        image.sortingOrder = kCardOrder;
    }
    piece.setActive(false);
    return piece;
}

// The drag hint and the disc that marks where a drop counts, given to `activity`.
template <class Activity>
void addHelpers(platform::SceneObject& board, Activity& activity, const std::string& prefix) {
    platform::SceneObject& spot = addPicture(board, prefix + "Spot", {0, 0, 1},
                                             2 * Activity::kSnapDistance, kTargetOrder - 1);
    auto& spotImage = *spot.get<platform::Image>();
    spotImage.sprite = platform::Sprite::circle();
    spotImage.color = {1.0f, 1.0f, 1.0f, 0.55f};
    activity.targetSpot = &spot;

    platform::SceneObject& hand = addPicture(board, prefix + "Hint", {}, kHintSize, kHintOrder);
    hand.get<platform::Image>()->sprite = platform::Resources::sprite("images/ui/hand");
    hand.setActive(false);
    activity.hint = &hand;
    activity.hintTip = kHintTip;
}

}  // namespace games::drag_board
