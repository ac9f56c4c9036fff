#include "platform/media/image.h"

#include "platform/core/scene_object.h"
#include "platform/media/layout_rect.h"
#include "platform/media/renderer.h"

namespace platform {
namespace {
void rect(const Image& image, Vec2& center, Vec2& size) {
    if (auto* lr = image.object().get<LayoutRect>()) {
        center = lr->localCenter();
        size = lr->size;
    } else {
        center = {};
        size = image.size;
    }
}
}  // namespace

void Image::draw(Renderer& r) {
    if (!sprite || color.a <= 0) return;
    Vec2 c, s;
    rect(*this, c, s);
    if (preserveAspect && s.x > 0 && s.y > 0) {
        float aspect = sprite->aspect();
        if (s.x / s.y > aspect)
            s.x = s.y * aspect;
        else
            s.y = s.x / aspect;
    }
    r.drawSprite(*sprite, r.place(object(), c, s), color, silhouette);
}

bool Image::localBounds(Vec2& center, Vec2& sz) const {
    rect(*this, center, sz);
    return true;
}

}  // namespace platform
