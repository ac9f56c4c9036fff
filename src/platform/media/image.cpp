/*
 * Draws a sprite inside a rectangle and builds scene objects that do so. Drawing and hit bounds
 * get the rectangle from one helper, so a LayoutRect overrides the image's own size in both. The
 * shape builder reuses the picture builder, then turns aspect keeping off.
 */
#include "platform/media/image.h"

#include "platform/core/engine.h"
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
    // Shrinks whichever side is too long for the sprite, about the same centre: 4 x 2 with aspect
    // 1 becomes 2 x 2. The size checks also keep the division below off zero.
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
    // Reports the full rectangle, not the fitted picture, so margins left by aspect keeping count
    // as covered.
    rect(*this, center, sz);
    return true;
}

SceneObject& makePictureObject(Engine& e, std::string name, std::shared_ptr<Sprite> sprite,
                               Vec3 position, Vec2 size, SceneObject* parent, int sortingOrder,
                               Color color) {
    auto& o = e.createObject(std::move(name), parent);
    o.setLocalPosition(position);
    o.add<LayoutRect>(size);
    auto& image = o.add<Image>(std::move(sprite));
    image.sortingOrder = sortingOrder;
    image.color = color;
    return o;
}

SceneObject& makeShapeObject(Engine& e, std::string name, std::shared_ptr<Sprite> sprite,
                             Vec3 position, Vec2 size, SceneObject* parent, int sortingOrder,
                             Color color) {
    auto& o = makePictureObject(e, std::move(name), std::move(sprite), position, size, parent,
                                sortingOrder, color);
    o.get<Image>()->preserveAspect = false;
    return o;
}

}  // namespace platform
