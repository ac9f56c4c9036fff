/*
 * Parks the object height units above its resting place at start, waits out the delay there, then
 * puts it back and starts a tween down from above.
 */
#include "scenes/drop_in.h"

#include "platform/tween/tweens.h"

namespace scenes {

void DropIn::onStart() {
    startRoutine(run());
}

platform::Routine DropIn::run() {
    auto& o = object();
    float restY = o.position().y;
    platform::Vec3 p = o.position();
    p.y = restY + height;
    o.setPosition(p);  // out of sight until its turn
    if (delay > 0) co_await platform::WaitSeconds{delay};
    p.y = restY;
    o.setPosition(p);
    platform::Tween::moveFromY(o, restY + height, duration, platform::Ease::OutBack);
}

}  // namespace scenes
