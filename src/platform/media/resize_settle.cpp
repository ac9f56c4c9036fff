/*
 * Compares the screen's width, height and pixel density with the last ones seen, and starts the
 * wait again at each difference.
 */
#include "platform/media/resize_settle.h"

#include "platform/media/screen.h"

namespace platform {

void ResizeSettle::measured() {
    w_ = Screen::width();
    h_ = Screen::height();
    density_ = Screen::pixelDensity();
    changedAt_ = -1;
}

bool ResizeSettle::settled(double now) {
    if (Screen::width() != w_ || Screen::height() != h_ || Screen::pixelDensity() != density_) {
        w_ = Screen::width();
        h_ = Screen::height();
        density_ = Screen::pixelDensity();
        changedAt_ = now;
    }
    // Changes at 10.0 and 10.2 give one true, at about 10.5.
    if (changedAt_ < 0 || now - changedAt_ < kSeconds) return false;
    changedAt_ = -1;
    return true;
}

}  // namespace platform
