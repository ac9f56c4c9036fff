/*
 * Builds the scene objects an ad is drawn with and sizes them afterwards. Each piece is created
 * under its parent at the origin, and place() later gives it its real position and size, so a new
 * layout moves existing objects instead of rebuilding them.
 */
#include "platform/ads/ad_layer_parts.h"

#include "platform/core/engine.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"

namespace platform::ad_parts {

Image& picture(SceneObject& parent, const char* name, std::shared_ptr<Sprite> sprite, Color color,
               int sorting, bool keepAspect) {
    Engine& e = parent.engine();
    SceneObject& o = keepAspect ? makePictureObject(e, name, std::move(sprite), {0, 0, 0}, {1, 1},
                                                    &parent, sorting, color)
                                : makeShapeObject(e, name, std::move(sprite), {0, 0, 0}, {1, 1},
                                                  &parent, sorting, color);
    return *o.get<Image>();
}

Text& testMark(SceneObject& parent, const char* name, float size, Vec2 box, int sorting) {
    auto& t = makeLabelObject(parent.engine(), name, N_("Test ad"), {0, 0, 0}, size, &parent,
                              sorting, Color::white());
    // The outline scales with the text: a size of 50 gives a width of 4.
    t.outlineWidth = size * 0.08f;
    t.outlineColor = Color::rgb(40, 40, 60);
    t.alignment = TextAlign::Left;
    t.object().add<LayoutRect>(box, Vec2{0, 1});
    return t;
}

void place(SceneObject* o, Vec2 center, Vec2 size) {
    o->setPosition({center.x, center.y, 0});
    // A LayoutRect is a precondition here, read without a check; only the collider is optional.
    o->get<LayoutRect>()->size = size;
    if (auto* c = o->get<BoxCollider2D>()) c->size = size;
}

}  // namespace platform::ad_parts
