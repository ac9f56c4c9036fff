/*
 * Runs a one-line text field: it takes focus, edits UTF-8 text, raises a digit keypad and draws
 * the box, text and caret. Keyboard-style input and the keypad's keys meet in insertText and
 * backspace, which build a new string and pass it to setText, where the change is stored and
 * announced. Focus is held by Input as one shared pointer, so focusing this field first ends
 * editing in the other. The keypad is built on first need, then hidden and shown again until the
 * field is destroyed.
 */
#include "platform/media/input_field.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"
#include "platform/media/renderer.h"
#include "platform/media/resources.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"

namespace platform {
namespace {
constexpr int kKeypadSorting = 1000;  // above everything a board draws

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "é1" is three
// bytes but counts as 2.
int codePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The delete key's label: a left arrow when the font has one.
const char* deleteLabel() {
    auto f = Resources::font(Resources::kDefaultFont, 32);
    if (f && TTF_GlyphIsProvided32(f->handle(), 0x2190)) return "\xE2\x86\x90";
    return "<";
}
}  // namespace

bool InputField::isFocused() const {
    return Input::focusedField() == this;
}

// Both drawing and localBounds take their box from here, so what is seen and what is reported stay
// in step.
void InputField::fieldRect(Vec2& center, Vec2& sz) const {
    if (auto* lr = object().get<LayoutRect>()) {
        center = lr->localCenter();
        sz = lr->size;
    } else {
        center = {};
        sz = size;
    }
}

void InputField::focus() {
    if (isFocused() || !interactable || !isEnabled()) return;
    // The other field must end first, while it still holds the focus: endEdit returns early for an
    // unfocused field, which would leave its keypad up and its onEndEdit unsent.
    if (InputField* other = Input::focusedField()) other->endEdit();
    Input::setFocusedField(this);
    if (Input::focusedField() != this) return;  // no input system (no runtime)
    focusTime_ = engine().time();
    SDL_StartTextInput();
    if (showKeypad && digitsOnly) showKeypadNow();
    object().touch();
}

void InputField::endEdit() {
    if (!isFocused()) return;
    // Focus is dropped before the listeners run, so a listener that calls endEdit or submit again
    // finds the field unfocused and nothing fires twice.
    Input::setFocusedField(nullptr);
    SDL_StopTextInput();
    if (SceneObject* k = keypad_.get()) k->setActive(false);
    object().touch();
    onEndEdit.invoke(text);
}

void InputField::submit() {
    if (!isFocused()) return;
    // The focus check has to come before this call, since endEdit clears the focus. onSubmit then
    // gets the text as the onEndEdit listeners left it.
    endEdit();
    onSubmit.invoke(text);
}

// Stores the value as given: digitsOnly and maxLength are applied in insertText, not here. An
// equal value returns early and fires nothing.
void InputField::setText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    object().touch();
    onValueChanged.invoke(text);
}

// Filters the input one character at a time, then calls setText once, so a pasted run gives at
// most one onValueChanged. With digitsOnly, maxLength 4 and text "19", inserting "8x76" skips the
// x and stops before the 6, giving "1987".
void InputField::insertText(std::string_view utf8) {
    std::string next = text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t len = 1;
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // substr clamps at the end of the input, so a sequence cut short there yields fewer bytes
        // rather than reading past it.
        std::string_view ch = utf8.substr(i, len);
        i += len;
        if (digitsOnly && !(ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9')) continue;
        // Control characters such as newline and tab are dropped, which keeps the text to one
        // line.
        if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) continue;
        if (maxLength > 0 && codePoints(next) >= maxLength) break;
        next += ch;
    }
    setText(std::move(next));
}

void InputField::backspace() {
    if (text.empty()) return;
    std::string next = text;
    // Walks back from the last byte to the lead byte so a whole character goes: for "aé" the index
    // moves from 2 to 1 and "a" remains.
    std::size_t i = next.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(next[i]) & 0xC0) == 0x80) --i;
    next.erase(i);
    setText(std::move(next));
}

void InputField::onPointerClick(const PointerEvent&) {
    focus();
}

// The pad is a root object of its own: it follows the field wherever the field goes while it
// is up (a card that shakes, a window that is resized), so the two always read as one.
void InputField::onLateUpdate() {
    SceneObject* pad = keypad_.get();
    if (!pad || !pad->activeSelf()) return;
    const Vec3 at = object().localToWorld({keypadOffset.x, keypadOffset.y, 0});
    const Vec3 was = pad->position();
    if (at.x != was.x || at.y != was.y || at.z != was.z) pad->setPosition(at);
}

void InputField::onDisable() {
    endEdit();
    // endEdit does nothing when the field is unfocused, so the pad is hidden here as well; not
    // being a child, it does not go inactive with the field.
    if (SceneObject* k = keypad_.get()) k->setActive(false);
}

void InputField::onDestroy() {
    // The key handlers hold this field as a raw pointer, so the pad is destroyed along with it.
    if (SceneObject* k = keypad_.get()) engine().destroy(*k);
}

void InputField::showKeypadNow() {
    SceneObject* pad = keypad_.get();
    // Sizes are read when the pad is built; a later change to keypadKeySize does not resize an
    // existing pad.
    float k = keypadKeySize, gap = keypadKeySize * 0.12f;
    if (!pad) {
        // A root object of its own, so it is never copied with the field and draws on top.
        pad = &engine().createObject(object().name() + " Keypad");
        keypad_.ref = ObjectRef(pad);
        auto& panel = pad->add<Image>(Sprite::roundedRect());
        panel.preserveAspect = false;
        panel.color = Color::rgb(225, 235, 250, 245);
        panel.sortingOrder = kKeypadSorting;
        // Three columns and four rows with a gap around every key: a key size of 0.9 gives a gap
        // of 0.108 and a panel of 3.132 by 4.14.
        pad->add<LayoutRect>(Vec2{3 * k + 4 * gap, 4 * k + 5 * gap});
        const char* labels[12] = {"1", "2", "3", "4",           "5", "6",
                                  "7", "8", "9", deleteLabel(), "0", N_("OK")};
        for (int i = 0; i < 12; ++i) {
            int row = i / 3, col = i % 3;
            // Named so scripts can reach them: Key0..Key9, KeyDelete, KeyOk.
            const std::string keyName = i == 9    ? "KeyDelete"
                                        : i == 11 ? "KeyOk"
                                                  : std::string("Key") + labels[i];
            auto& key = engine().createObject(keyName, pad);
            // Centres the grid on the panel: columns sit at -1, 0 and 1 steps, rows at 1.5 down to
            // -1.5. With 0.9 keys a step is 1.008, so "1" lands at (-1.008, 1.512).
            key.setLocalPosition({(col - 1) * (k + gap), (1.5f - row) * (k + gap), 0});
            key.add<LayoutRect>(Vec2{k, k});
            auto& bg = key.add<Image>(Sprite::roundedRect());
            bg.preserveAspect = false;
            bg.color = i == 11 ? Color::rgb(110, 190, 90) : Color::white();
            bg.sortingOrder = kKeypadSorting + 1;
            auto& label = key.add<Text>(labels[i], k * 0.5f);
            label.color = i == 11 ? Color::white() : Color::rgb(40, 60, 110);
            label.sortingOrder = kKeypadSorting + 2;
            auto& button = key.add<Button>();
            std::string digit = labels[i];
            InputField* self = this;
            if (i == 9)
                button.onClick.addListener(HandlerKey::owned(self, i),
                                           [self] { self->backspace(); });
            else if (i == 11)
                button.onClick.addListener(HandlerKey::owned(self, i), [self] { self->submit(); });
            else
                button.onClick.addListener(HandlerKey::owned(self, i),
                                           [self, digit] { self->insertText(digit); });
        }
    }
    Vec3 at = object().localToWorld({keypadOffset.x, keypadOffset.y, 0});
    pad->setPosition(at);
    pad->setActive(true);
}

void InputField::draw(Renderer& r) {
    Vec2 c, s;
    fieldRect(c, s);
    bool focused = isFocused();
    float border = focused ? 0.06f : 0.035f;
    auto frame = Sprite::roundedRect();
    // The larger frame is drawn first and the background over it, leaving a rim of border width on
    // each side.
    r.drawSprite(*frame, r.place(object(), c, {s.x + 2 * border, s.y + 2 * border}),
                 focused ? Color::rgb(70, 130, 230) : borderColor);
    r.drawSprite(*frame, r.place(object(), c, s), backgroundColor);
    TextStyle style;
    style.fontSize = fontSize;
    bool empty = text.empty();
    const std::string& shown = empty ? placeholder : text;
    Vec2 block = shown.empty() ? Vec2{0, fontSize} : r.measureText(shown, style);
    if (!shown.empty())
        r.drawText(shown, style, r.place(object(), c, block), empty ? placeholderColor : textColor);
    // The caret shows for the first 0.6 of each second, counted from focusTime_, so it is visible
    // as soon as the field is focused.
    if (focused && std::fmod(engine().time() - focusTime_, 1.0) < 0.6) {
        // The text is centred, so its right end is half its width from the centre; an empty field
        // puts the caret at the centre, over any placeholder.
        float x = empty ? c.x : c.x + block.x * 0.5f + 0.04f;
        r.drawSprite(*Sprite::whiteSquare(), r.place(object(), {x, c.y}, {0.04f, fontSize}),
                     textColor);
    }
}

bool InputField::localBounds(Vec2& center, Vec2& sz) const {
    fieldRect(center, sz);
    return true;
}

}  // namespace platform
