// A UI image: draws a sprite in the object's LayoutRect (or `size` when the object has none),
// keeping the sprite's aspect unless preserveAspect is off. Same drawing as SpriteRenderer.
#pragma once

#include <memory>
#include <string>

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

// A scene object showing `sprite` stretched to `size` and tinted: cards, veils and pages of
// panels. A root object when `parent` is null.
SceneObject& makeShapeObject(Engine& e, std::string name, std::shared_ptr<Sprite> sprite,
                             Vec3 position, Vec2 size, SceneObject* parent, int sortingOrder,
                             Color color);

}  // namespace platform
