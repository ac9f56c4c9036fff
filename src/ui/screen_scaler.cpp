/*
 * Works out the camera size and the background scale for the current window and applies both each
 * frame. The two static functions are pure arithmetic, and coverScaleFor() builds on
 * orthographicSizeFor(), so picture and camera agree. The first scaler created registers itself in
 * gInstance.
 */
#include "ui/screen_scaler.h"

#include <algorithm>

#include "platform/core/class_state.h"
#include "platform/media/screen.h"

namespace ui {

using platform::Screen;

namespace {
platform::Ref<ScreenScaler> gInstance;
// Empties the instance when the class state is reset, so a scaler from before does not make the
// next one destroy itself.
const bool kReset = platform::ClassState::onReset([] { gInstance = {}; });

constexpr float kDesignHalfHeight = platform::Camera::kDefaultOrthographicSize;
constexpr float kDesignAspect =
    static_cast<float>(Screen::kDesignWidth) / static_cast<float>(Screen::kDesignHeight);
}  // namespace

ScreenScaler* ScreenScaler::Instance() {
    return gInstance.get();
}

float ScreenScaler::orthographicSizeFor(int width, int height) {
    if (width <= 0 || height <= 0) return kDesignHalfHeight;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // A 768x1024 window has aspect 0.75, so the half height grows to 3.84 x 1.333 / 0.75, about
    // 6.83, and the width stays 10.24 units.
    return aspect >= kDesignAspect ? kDesignHalfHeight : kDesignHalfHeight * kDesignAspect / aspect;
}

float ScreenScaler::coverScaleFor(int width, int height) {
    if (width <= 0 || height <= 0) return 1;
    const float half = orthographicSizeFor(width, height);
    const float viewHeight = 2 * half;
    const float viewWidth = viewHeight * static_cast<float>(width) / static_cast<float>(height);
    // The larger ratio wins, so neither side is left uncovered: 1920x1080 gives 1.33 from the
    // width, 768x1024 gives 1.78 from the height.
    return std::max(viewWidth / (2 * kDesignHalfHeight * kDesignAspect),
                    viewHeight / (2 * kDesignHalfHeight));
}

void ScreenScaler::onCreate() {
    (void)kReset;
    if (gInstance) {
        engine().destroy(object());
        return;
    }
    gInstance = this;
}

void ScreenScaler::readScreen() {
    screenWidth = Screen::width();
    screenHeight = Screen::height();
}

void ScreenScaler::onStart() {
    readScreen();
    originalWidth = Screen::kDesignWidth;
    originalHeight = Screen::kDesignHeight;
    c = &platform::Camera::main();
    c->orthographicSize = kDesignHalfHeight;
}

void ScreenScaler::onUpdate() {
    readScreen();
    widthRatio = static_cast<float>(screenWidth) / static_cast<float>(originalWidth);
    heightRatio = static_cast<float>(screenHeight) / static_cast<float>(originalHeight);
    const float s = coverScaleFor(screenWidth, screenHeight);
    const platform::Vec3 scale{s, s, 1};
    // Scale and camera size are written only when they differ, so a window that keeps its size
    // causes no changes.
    if (!(object().localScale() == scale)) object().setLocalScale(scale);
    const float size = orthographicSizeFor(screenWidth, screenHeight);
    if (c && c->orthographicSize != size) {
        c->orthographicSize = size;
        engine().touch();
    }
}

}  // namespace ui
