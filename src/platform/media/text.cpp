/*
 * Looks up a label's words, measures them and draws them as one block placed by its centre.
 * Drawing, measuring and bounds share styleOf() and blockCenter(), so wrapping and alignment agree
 * between them. The words are looked up afresh on each call, and nothing is cached here.
 */
#include "platform/media/text.h"

#include <SDL_ttf.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/media/layout_rect.h"
#include "platform/media/renderer.h"
#include "platform/media/resources.h"
#include "platform/services/translation.h"

namespace platform {
namespace {
// A LayoutRect's width takes precedence over the label's own wrapWidth.
TextStyle styleOf(const Text& t) {
    TextStyle s;
    s.font = t.font;
    s.fontSize = t.fontSize;
    s.alignment = t.alignment;
    if (auto* lr = t.object().get<LayoutRect>())
        s.wrapWidth = lr->size.x;
    else if (t.wrapWidth > 0)
        s.wrapWidth = t.wrapWidth;
    return s;
}

// Where the centre of a text block of size `block` sits, in local units.
Vec2 blockCenter(const Text& t, Vec2 block) {
    Vec2 anchor{};
    float halfRect = 0;
    if (auto* lr = t.object().get<LayoutRect>()) {
        anchor = lr->localCenter();
        halfRect = lr->size.x * 0.5f;
    }
    // In a rect 6 wide centred on 0, a block 2 wide has its centre at -2 for Left and 2 for Right.
    // Without a rect halfRect is 0, so a Left block is centred at 1 and starts at the object's
    // position.
    switch (t.alignment) {
        case TextAlign::Left:
            return {anchor.x - halfRect + block.x * 0.5f, anchor.y};
        case TextAlign::Right:
            return {anchor.x + halfRect - block.x * 0.5f, anchor.y};
        case TextAlign::Center:
            break;
    }
    return anchor;
}
}  // namespace

void Text::setPlural(std::string singular, std::string pluralForm, unsigned long n) {
    text = std::move(singular);
    plural = std::move(pluralForm);
    count = n;
}

std::string Text::shown() const {
    if (!translate) return text;
    if (!plural.empty()) return trn(text, plural, count);
    return Translation::text(text);
}

std::string Text::english() const {
    if (plural.empty()) return text;
    // The English rule: singular for exactly 1, plural otherwise, 0 included.
    std::string out = count == 1 ? text : plural;
    // Ends because the digits put in never form another "%d".
    for (size_t at; (at = out.find("%d")) != std::string::npos;)
        out.replace(at, 2, std::to_string(count));
    return out;
}

Vec2 Text::measure() const {
    if (text.empty() || fontSize <= 0) return {};
    const std::string words = shown();
    if (auto* r = Renderer::current()) return r->measureText(words, styleOf(*this));
    // No renderer (logic-only tests): measure at the design scale of 100 px per unit.
    int px = static_cast<int>(fontSize * 100 + 0.5f);
    auto f = Resources::font(font, px);
    // Without a font, a rough guess of half an em per byte on one line.
    if (!f) return {words.size() * fontSize * 0.5f, fontSize};
    int w = 0, h = 0;
    TTF_SizeUTF8(f->handle(), words.c_str(), &w, &h);
    return {w / 100.f, h / 100.f};
}

void Text::draw(Renderer& r) {
    if (text.empty() || fontSize <= 0 || color.a <= 0) return;
    const std::string words = shown();
    TextStyle style = styleOf(*this);
    Vec2 block = r.measureText(words, style);
    if (block.x <= 0) return;
    Vec2 c = blockCenter(*this, block);
    // Painted back to front: shadow, outline, then the text itself on top.
    if (shadow) r.drawText(words, style, r.place(object(), c + shadowOffset, block), shadowColor);
    if (outlineWidth > 0) {
        // Eight copies around the text make a cheap outline from the one white texture.
        const float d = outlineWidth, k = outlineWidth * 0.7071f;
        const Vec2 offsets[] = {{d, 0}, {-d, 0}, {0, d},  {0, -d},
                                {k, k}, {k, -k}, {-k, k}, {-k, -k}};
        for (Vec2 o : offsets)
            r.drawText(words, style, r.place(object(), c + o, block), outlineColor);
    }
    r.drawText(words, style, r.place(object(), c, block), color);
}

bool Text::localBounds(Vec2& center, Vec2& size) const {
    // With a LayoutRect the bounds are the whole rect, even when the text is empty.
    if (auto* lr = object().get<LayoutRect>()) {
        center = lr->localCenter();
        size = lr->size;
        return true;
    }
    Vec2 block = measure();
    if (block.x <= 0) return false;
    center = blockCenter(*this, block);
    size = block;
    return true;
}

Text& makeLabelObject(Engine& e, std::string name, std::string text, Vec3 position, float fontSize,
                      SceneObject* parent, int sortingOrder, Color color) {
    auto& o = e.createObject(std::move(name), parent);
    o.setLocalPosition(position);
    auto& label = o.add<Text>(std::move(text), fontSize);
    label.sortingOrder = sortingOrder;
    label.color = color;
    return label;
}

}  // namespace platform
