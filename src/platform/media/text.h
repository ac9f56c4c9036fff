// A label, in the world like everything else. fontSize is in world units, so text scales with
// the window; it is rendered at the pixel size it is drawn (crisp) and re-rendered only when
// the text, size, font or wrap width changes. With a LayoutRect on the object the text wraps at
// its width and is aligned inside it; without one it is anchored at the object's position
// (left: starts there, centre: centred, right: ends there), vertically centred.
// The text is English and shown in the chosen language (Translation), looked up when drawn, so
// a switch of language shows at once; data that is no sentence (names from a feed, a typed
// year) turns `translate` off.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/media/graphic.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

class Text : public Behaviour<Text>, public Graphic {
  public:
    Text() = default;
    explicit Text(std::string text, float fontSize = 0.5f)
        : text(std::move(text)), fontSize(fontSize) {}

    std::string text;       // UTF-8; "\n" breaks lines
    bool translate = true;  // text is a msgid of the game's catalogue
    // With a plural form, the text shown is ngettext(text, plural, count) with "%d" as count.
    std::string plural;
    unsigned long count = 0;
    float fontSize = 0.5f;  // em size in world units (0.5 = a 50 px font on the design)
    Color color = Color::black();
    TextAlign alignment = TextAlign::Center;
    std::string font = "fonts/Andika-Regular";  // resource path
    // Without a LayoutRect: lines wrap at this width in local units (0 = never).
    float wrapWidth = 0;
    // Readability on busy backgrounds: an outline drawn around the glyphs (width in world
    // units, 0 = none) and/or a soft drop shadow.
    float outlineWidth = 0;
    Color outlineColor = Color::white();
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.35f};
    Vec2 shadowOffset{0.03f, -0.03f};

    void setPlural(std::string singular, std::string pluralForm, unsigned long n);
    // What is drawn: the text in the chosen language.
    std::string shown() const;
    // The same in English, for log lines (which stay English in every language).
    std::string english() const;

    // The text's drawn size in local units at the current screen size (0,0 when empty).
    Vec2 measure() const;

    void draw(Renderer& renderer) override;
    bool localBounds(Vec2& center, Vec2& size) const override;
};

// A label object at `position` (a root object when `parent` is null); fontSize is the line
// height in world units. Screens, the gate's card and the ads make their labels with it.
Text& makeLabelObject(Engine& e, std::string name, std::string text, Vec3 position, float fontSize,
                      SceneObject* parent, int sortingOrder, Color color);

}  // namespace platform
