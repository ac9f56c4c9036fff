#include "scenes/ui_factory.h"

#include "platform/ads/no_banner_here.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "scenes/fit_view.h"
#include "scenes/fit_width.h"
#include "ui/screen_scaler.h"

namespace scenes {

using namespace platform;

SceneObject& makePicture(Engine& e, std::string name, std::string_view sprite, Vec3 position,
                         Vec2 size, SceneObject* parent, Look look) {
    return makePictureObject(e, std::move(name), Resources::sprite(sprite), position, size, parent,
                             look.sortingOrder, look.color);
}

SceneObject& makeShape(Engine& e, std::string name, std::shared_ptr<Sprite> sprite, Vec3 position,
                       Vec2 size, SceneObject& parent, int sortingOrder, Color color) {
    return makeShape(e, std::move(name), std::move(sprite), position, size, &parent, sortingOrder,
                     color);
}

SceneObject& makeShape(Engine& e, std::string name, std::shared_ptr<Sprite> sprite, Vec3 position,
                       Vec2 size, SceneObject* parent, int sortingOrder, Color color) {
    return makeShapeObject(e, std::move(name), std::move(sprite), position, size, parent,
                           sortingOrder, color);
}

SceneObject& makeVeil(Engine& e, std::string name, SceneObject& parent, int sortingOrder,
                      Color color) {
    // Design size to start with; FitView stretches it (and its collider) over the view. A flat
    // bitmap, not the vector square: that would be rasterised (and cached) at the window's size.
    constexpr Vec2 kDesign{10.24f, 7.68f};
    auto& veil = makeShape(e, std::move(name), Sprite::flatSquare(), {0, 0, 0}, kDesign, parent,
                           sortingOrder, color);
    veil.add<BoxCollider2D>(kDesign);
    // The ad banner is drawn above the screens; while a veiled panel is up it stays away.
    veil.add<NoBannerHere>();
    auto* fit = parent.get<FitView>();
    if (!fit) fit = &parent.add<FitView>();
    fit->backdrop = veil.get<LayoutRect>();
    return veil;
}

Text& makeLabel(Engine& e, std::string name, std::string text, Vec3 position, float fontSize,
                SceneObject* parent, int sortingOrder) {
    return makeLabelObject(e, std::move(name), std::move(text), position, fontSize, parent,
                           sortingOrder, Color::rgb(52, 48, 92));
}

Button& makeButton(Engine& e, std::string name, std::string_view sprite, Vec3 position, Vec2 size,
                   std::function<void()> onClick, SceneObject* parent, int sortingOrder) {
    auto& o = makePicture(e, std::move(name), sprite, position, size, parent, {sortingOrder});
    auto& button = o.add<Button>();
    if (onClick) button.onClick.addListener(HandlerKey::owned(&o), std::move(onClick));
    return button;
}

SceneObject& makeCard(Engine& e, std::string name, Vec3 position, Vec2 size, SceneObject* parent,
                      int sortingOrder) {
    auto& o = makeShape(e, std::move(name), Sprite::roundedRect(), position, size, parent,
                        sortingOrder, Color::rgb(255, 251, 240, 250));
    o.add<BoxCollider2D>(size);
    return o;
}

Button& makeWordButton(Engine& e, std::string name, std::string word, Vec3 position, Vec2 size,
                       SceneObject* parent, int sortingOrder, std::function<void()> onClick,
                       float fontSize) {
    auto& key = makeCard(e, name, position, size, parent, sortingOrder);
    key.get<Image>()->color = Color::rgb(120, 170, 235);
    auto& label =
        makeLabel(e, name + "Label", std::move(word), {0, 0, 0}, fontSize, &key, sortingOrder + 1);
    label.color = Color::white();
    // A word longer in some language shrinks, then wraps, inside the button.
    label.object().add<FitWidth>(size.x - 0.3f);
    auto& button = key.add<Button>();
    if (onClick) button.onClick.addListener(HandlerKey::owned(&key), std::move(onClick));
    return button;
}

SceneObject& makeBackground(Engine& e, std::string_view sprite) {
    // Made for the design screen, a hair larger so no edge line shows; the scaler covers any
    // window shape with it, evenly (cut at two edges, never stretched), and fits the camera.
    auto& o = makePicture(e, "Background", sprite, {0, 0, 5}, {10.3f, 7.74f}, nullptr,
                          {-100, Color::white()});
    o.get<Image>()->preserveAspect = false;
    o.add<ui::ScreenScaler>();
    return o;
}

}  // namespace scenes
