/*
 * Works out the size a sprite takes in the world and hands it to the renderer with its placement
 * and colour; drawing and bounds share drawnSize(), so they agree.
 */
#include "platform/media/sprite_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/media/renderer.h"

namespace platform {
namespace {
// Fits a sprite of aspect `aspect` inside `box`, keeping its aspect.
Vec2 fit(Vec2 box, float aspect) {
    // A 4 x 2 box gives 2 x 2 for aspect 1 and 4 x 1 for aspect 4.
    if (box.x <= 0 || box.y <= 0 || aspect <= 0) return box;
    if (box.x / box.y > aspect) return {box.y * aspect, box.y};
    return {box.x, box.x / aspect};
}
}  // namespace

Vec2 SpriteRenderer::drawnSize() const {
    if (!sprite) return size;
    if (size.x <= 0 && size.y <= 0) return sprite->naturalSize();
    if (size.x <= 0) return {size.y * sprite->aspect(), size.y};
    if (size.y <= 0) return {size.x, size.x / sprite->aspect()};
    return fit(size, sprite->aspect());
}

void SpriteRenderer::draw(Renderer& r) {
    if (!sprite || color.a <= 0) return;
    Vec2 s = drawnSize();
    // Flipped after fitting, since fit() expects positive sizes.
    if (flipX) s.x = -s.x;
    if (flipY) s.y = -s.y;
    r.drawSprite(*sprite, r.place(object(), {}, s), color, silhouette);
}

bool SpriteRenderer::localBounds(Vec2& center, Vec2& sz) const {
    if (!sprite && size.x <= 0) return false;
    center = {};
    sz = drawnSize();
    return true;
}

}  // namespace platform
