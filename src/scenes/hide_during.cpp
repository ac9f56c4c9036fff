/*
 * Checks the board each frame and switches the target only when its state must change.
 */
#include "scenes/hide_during.h"

namespace scenes {

void HideDuring::onLateUpdate() {
    if (!board || !target) return;
    bool hide = board->activeInHierarchy();
    if (target->activeSelf() == hide) target->setActive(!hide);
}

}  // namespace scenes
