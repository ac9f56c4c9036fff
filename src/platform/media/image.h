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

// A scene object showing `sprite` in a LayoutRect of `size`, tinted, its aspect kept: the
// pictures of screens and of ads. A root object when `parent` is null.
SceneObject& makePictureObject(Engine& e, std::string name, std::shared_ptr<Sprite> sprite,
                               Vec3 position, Vec2 size, SceneObject* parent, int sortingOrder,
                               Color color);
// The same stretched to `size`: cards, veils and pages of panels.
SceneObject& makeShapeObject(Engine& e, std::string name, std::shared_ptr<Sprite> sprite,
                             Vec3 position, Vec2 size, SceneObject* parent, int sortingOrder,
                             Color color);

}  // namespace platform
