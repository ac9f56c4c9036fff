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
// card is drawn behind the picture, so it reads as a tile to pick up.
template <class Piece>
platform::SceneObject& addPiece(platform::SceneObject& board, std::string name,
                                platform::Vec3 position, float size, bool card) {
    auto& piece = addPicture(board, std::move(name), position, size, kPieceOrder);
    piece.add<platform::BoxCollider2D>(platform::Vec2{size, size});
    piece.add<Piece>();
    if (card) {
        auto& back = board.engine().createObject(piece.name() + "Card", &piece);
        back.add<platform::LayoutRect>(platform::Vec2{size, size});
        auto& image = back.add<platform::Image>(platform::Resources::sprite("images/ui/card-drag"));
        image.preserveAspect = false;
        image.sortingOrder = kCardOrder;
    }
    piece.setActive(false);
    return piece;
}

}  // namespace games::drag_board
