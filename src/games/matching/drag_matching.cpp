/*
 * Passes a loose piece's release, movement and taps on to the Matching component looked up at
 * start; while that pointer is null, the calls do nothing and dropPlace() returns null.
 */
#include "games/matching/drag_matching.h"

#include "app/messages.h"
#include "games/matching/matching.h"

namespace games {

void DragMatching::onStart() {
    if (auto* manager = platform::SceneObject::find(app::object::GameManager))
        matching = manager->get<Matching>();
}

void DragMatching::release() {
    if (matching) matching->checkPosition(spriteNumber);
}

void DragMatching::moved() {
    if (matching) matching->pieceMoved();
}

void DragMatching::tapped() {
    if (matching) matching->pieceTapped();
}

const platform::SceneObject* DragMatching::dropPlace() const {
    return matching ? matching->dropTarget() : nullptr;
}

}  // namespace games
