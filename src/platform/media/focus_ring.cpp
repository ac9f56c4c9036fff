#include "platform/media/focus_ring.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/sprite.h"
#include "platform/tween/calm_motion.h"

namespace platform {
namespace {
constexpr float kPixelsPerUnit = 100;
constexpr const char* kDark = "#1b1f5e";
constexpr const char* kBright = "#ffd400";

// A frame of the given outer size in design pixels: its bands keep their thickness whatever the
// control's shape, so the picture is drawn for each size rather than stretched.
std::shared_ptr<Sprite> frame(int w, int h) {
    const int t = static_cast<int>(std::lround(FocusRing::kThickness * kPixelsPerUnit));
    const int outer = t * 3 / 10, inner = t / 5, bright = t - outer - inner;
    const int r = std::min(28, std::min(w, h) / 3);
    auto rect = [&](int inset, int width, const char* colour) {
        const float o = inset + width / 2.0f;
        return "<rect x=\"" + std::to_string(o) + "\" y=\"" + std::to_string(o) + "\" width=\"" +
               std::to_string(w - 2 * o) + "\" height=\"" + std::to_string(h - 2 * o) + "\" rx=\"" +
               std::to_string(std::max(2.0f, r - o)) + "\" fill=\"none\" stroke=\"" + colour +
               "\" stroke-width=\"" + std::to_string(width) + "\"/>";
    };
    // Dark on both sides of the bright band: the yellow reads on a dark panel, the navy on a
    // light card, and a yellow card's own edge does not melt into the ring.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                            std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" +
                            rect(0, outer + bright + inner, kDark) + rect(outer, bright, kBright) +
                            "</svg>";
    return Sprite::fromSvg(svg, "builtin/focus-ring");
}
}  // namespace

FocusRing* FocusRing::ensure(ObjectRef& ring, Engine& engine) {
    if (SceneObject* o = ring.get()) return o->get<FocusRing>();
    if (engine.lifecycleHeld()) return nullptr;
    SceneObject& o = engine.createObject("FocusRing");
    o.markLongLived();
    o.add<LayoutRect>(Vec2{1, 1});
    auto& image = o.add<Image>();
    image.preserveAspect = false;
    image.sortingOrder = kSorting;
    auto& r = o.add<FocusRing>();
    o.setActive(false);
    ring = ObjectRef(&o);
    return &r;
}

void FocusRing::follow(Vec3 centre, Vec2 size) {
    // Kept whole inside the view, at its largest pulse: a control at the window's edge gets
    // its ring drawn a little over itself rather than cut off.
    const float grow = 2 * (kMargin + kThickness);
    float x0 = centre.x - size.x / 2 - grow / 2, x1 = centre.x + size.x / 2 + grow / 2;
    float y0 = centre.y - size.y / 2 - grow / 2, y1 = centre.y + size.y / 2 + grow / 2;
    const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
    const float padX = (x1 - x0) * kPulse / 2, padY = (y1 - y0) * kPulse / 2;
    x0 = std::max(x0, lo.x + padX), x1 = std::min(x1, hi.x - padX);
    y0 = std::max(y0, lo.y + padY), y1 = std::min(y1, hi.y - padY);
    const float minSide = 2 * kThickness + 0.1f;
    if (x1 - x0 < minSide) x1 = x0 + minSide;
    if (y1 - y0 < minSide) y1 = y0 + minSide;
    centre_ = {(x0 + x1) / 2, (y0 + y1) / 2, centre.z};
    size_ = {x1 - x0, y1 - y0};
    if (!object().activeSelf()) object().setActive(true);
    fit();
}

void FocusRing::hide() {
    if (object().activeSelf()) object().setActive(false);
}

bool FocusRing::shown() const {
    return object().activeInHierarchy();
}

void FocusRing::fit() {
    // Sizes in steps of 4 design pixels, so a ring that follows a moving piece is not drawn
    // anew every frame.
    // Rounded down, so a ring kept inside the view stays inside.
    const int w = std::max(8, static_cast<int>(std::floor(size_.x * kPixelsPerUnit / 4)) * 4);
    const int h = std::max(8, static_cast<int>(std::floor(size_.y * kPixelsPerUnit / 4)) * 4);
    const Vec2 snapped{w / kPixelsPerUnit, h / kPixelsPerUnit};
    auto* image = object().get<Image>();
    if (image && (!image->sprite || snapped.x != spriteSize_.x || snapped.y != spriteSize_.y)) {
        image->sprite = frame(w, h);
        spriteSize_ = snapped;
        object().get<LayoutRect>()->size = snapped;
        object().touch();
    }
    float scale = 1;
    if (!CalmMotion::on()) {
        // Stepped at a tenth of the period: a breathing ring, not a redraw every frame.
        const double t = std::floor(engine().time() / (kPulseSeconds / 10)) * (kPulseSeconds / 10);
        engine().wakeAt(t + kPulseSeconds / 10);
        scale =
            1 + kPulse * static_cast<float>(0.5 - 0.5 * std::cos(t * 6.283185307 / kPulseSeconds));
    }
    const Vec3 at{centre_.x, centre_.y, 0};
    if (object().position().x != at.x || object().position().y != at.y) object().setPosition(at);
    if (scale != applied_) {
        applied_ = scale;
        object().setLocalScale({scale, scale, 1});
    }
}

void FocusRing::onUpdate() {
    if (object().activeSelf()) fit();
}

}  // namespace platform
