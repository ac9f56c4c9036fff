/*
 * Passes a numeral piece's drag events on to the MissingNumbers activity, which judges the drop
 * and names the target place. The link is looked up in onStart; while it is null, events do
 * nothing and dropPlace gives null.
 */
#include "games/missing_numbers/drag_missing_numbers.h"

#include "app/messages.h"
#include "games/missing_numbers/missing_numbers.h"

namespace games {

void DragMissingNumbers::onStart() {
    if (auto* manager = platform::SceneObject::find(app::object::GameManager))
        missingNumbers = manager->get<MissingNumbers>();
}

void DragMissingNumbers::release() {
    if (missingNumbers) missingNumbers->checkPosition(spriteNumber);
}

void DragMissingNumbers::moved() {
    if (missingNumbers) missingNumbers->pieceMoved();
}

void DragMissingNumbers::tapped() {
    if (missingNumbers) missingNumbers->pieceTapped();
}

const platform::SceneObject* DragMissingNumbers::dropPlace() const {
    return missingNumbers ? missingNumbers->dropTarget() : nullptr;
}

}  // namespace games
