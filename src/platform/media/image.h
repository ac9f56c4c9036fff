// A UI image: draws a sprite in the object's LayoutRect (or `size` when the object has none),
// keeping the sprite's aspect unless preserveAspect is off. Same drawing as SpriteRenderer.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/media/graphic.h"
#include "platform/media/sprite.h"

namespace platform {

class Image : public Behaviour<Image>, public Graphic {
  public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> sprite) : sprite(std::move(sprite)) {}

    std::shared_ptr<Sprite> sprite;  // null draws nothing
    Color color = Color::white();
    bool preserveAspect = true;
    bool silhouette = false;
    Vec2 size{1, 1};  // used only without a LayoutRect

    void draw(Renderer& renderer) override;
    bool localBounds(Vec2& center, Vec2& size) const override;
};

}  // namespace platform
