// A one-line text field. A tap focuses it: keyboard typing goes in (SDL text input), and for
// touch an on-screen digit keypad (1-9, delete, 0, OK) pops up beside it so a parent can enter a
// year. onValueChanged fires on every change; onEndEdit when editing ends (OK, Enter, or a tap
// elsewhere) with the final text; onSubmit after it, only for OK and Enter (the text is meant
// as an answer). Sized by the object's LayoutRect (or `size`). The keypad's keys are the objects
// Key0..Key9, KeyDelete and KeyOk.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/media/graphic.h"
#include "platform/media/listeners.h"

namespace platform {

class InputField : public Behaviour<InputField>, public Graphic {
  public:
    std::string text;
    std::string placeholder;
    int maxLength = 0;        // 0 = no limit
    bool digitsOnly = false;  // other characters are dropped
    bool showKeypad = true;   // the on-screen keypad on focus (digits only)
    bool interactable = true;
    float fontSize = 0.5f;
    Vec2 size{3, 0.8f};  // used only without a LayoutRect
    Color textColor = Color::rgb(40, 40, 60);
    Color placeholderColor = Color::rgb(150, 150, 165);
    Color backgroundColor = Color::white();
    Color borderColor = Color::rgb(120, 150, 200);
    // Keypad placement: centre relative to the field (world units) and the size of one key.
    Vec2 keypadOffset{0, -2.4f};
    float keypadKeySize = 0.9f;

    Listeners<const std::string&> onValueChanged;
    Listeners<const std::string&> onEndEdit;
    Listeners<const std::string&> onSubmit;

    bool isFocused() const;
    void focus();
    void endEdit();  // fires onEndEdit when it was focused
    void submit();   // OK or Enter: ends editing, then fires onSubmit (when it was focused)
    // Editing, as the keyboard and the keypad do it (also for tests).
    void insertText(std::string_view utf8);
    void backspace();
    void setText(std::string value);  // fires onValueChanged when it changes
    SceneObject* keypad() const { return keypad_.get(); }

    void draw(Renderer& renderer) override;
    bool localBounds(Vec2& center, Vec2& size) const override;
    void onPointerClick(const PointerEvent& e) override;

  protected:
    void onLateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    // A copied field gets its own keypad, never the original's.
    struct KeypadRef {
        ObjectRef ref;
        KeypadRef() = default;
        KeypadRef(const KeypadRef&) {}
        KeypadRef& operator=(const KeypadRef&) { return *this; }
        SceneObject* get() const { return ref.get(); }
    };
    void showKeypadNow();
    void fieldRect(Vec2& center, Vec2& size) const;
    KeypadRef keypad_;
    double focusTime_ = 0;
};

}  // namespace platform
