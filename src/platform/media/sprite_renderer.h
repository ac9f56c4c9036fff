// Draws a sprite in the world at its object's transform. The sprite is fitted, keeping its
// aspect, inside `size` (world units; zero = the sprite's natural size at 100 px per unit), and
// tinted by `color`. `silhouette` draws the sprite's shape flat in `color` (shadows).
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/media/graphic.h"
#include "platform/media/sprite.h"

namespace platform {

class SpriteRenderer : public Behaviour<SpriteRenderer>, public Graphic {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<Sprite> sprite, Vec2 size = {})
        : sprite(std::move(sprite)), size(size) {}

    std::shared_ptr<Sprite> sprite;  // null draws nothing
    Color color = Color::white();    // multiplies the sprite (alpha included)
    bool silhouette = false;         // flat shape in `color`, e.g. {0.15, 0.15, 0.25, 0.9}
    Vec2 size{};
    bool flipX = false;
    bool flipY = false;

    // The size actually drawn, local units: `size` with the sprite's aspect fitted inside.
    Vec2 drawnSize() const;

    void draw(Renderer& renderer) override;
    bool localBounds(Vec2& center, Vec2& size) const override;
};

}  // namespace platform
