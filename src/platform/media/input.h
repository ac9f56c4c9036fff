// Pointer and keyboard input: mouse and touch are one pointer. Events (real or injected, the same
// path) are queued and dispatched in order in the engine's beginFrame:
//   down  goes to the topmost object under the pointer (last drawn; see Graphic for the order)
//         that is active and has an enabled BoxCollider2D or an interactable Button; every
//         enabled component of it gets onPointerDown (a button pressed is traced first as
//         "press <object name>")
//   move  while down: onDrag on the object the down started on, wherever the pointer is
//   up    onPointerUp on that same object; when the pointer is still over it (it is the topmost
//         hit), onPointerClick too (a Button then invokes onClick once)
//   cancel the press ends without a release: onPointerCancel on that object (a piece carried by
//         keys put back)
// Keys go to the field being edited (typing, Backspace, Enter) or else to KeyFocus, which
// moves the focus ring and chooses by sending the same pointer events to the focused control
// (marked as coming from keys). A pointer press not from keys hides the ring again.
// Screen positions are window logical pixels, origin top-left, y down. The static functions act
// on the running Runtime's input and do nothing without one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

class BoxCollider2D;
class Button;
class Graphic;
class InputField;
class LayoutRect;

class KeyFocus;

// Keys the game answers. Digit carries its number (0-9); BackTab is Shift+Tab; Replay is R
// (the question again); FullScreen is F11.
enum class Key {
    Backspace,
    Enter,
    Escape,
    Space,
    Tab,
    BackTab,
    Up,
    Down,
    Left,
    Right,
    Digit,
    Replay,
    FullScreen,
    Other
};

class Input : public EngineSystem {
  public:
    explicit Input(Engine& engine);
    ~Input() override;

    static Input* current();

    static void injectPointerDown(Vec2 screenPx);
    static void injectPointerMove(Vec2 screenPx);
    static void injectPointerUp(Vec2 screenPx);
    // Down, then up at the same place (two events, dispatched in the next frame).
    static void injectClick(Vec2 screenPx);
    static void injectText(std::string_view utf8);
    static void injectKey(Key key, int digit = 0);

    // The object a down at this point would go to, or nullptr.
    static SceneObject* hitTest(Vec2 screenPx);
    static bool pointerHeld();
    // Presses dispatched so far, wherever they landed (for "no touch for a while" checks).
    static std::uint64_t pressCount();
    static Vec2 pointerPosition();  // last known, logical px

    // The field that receives typed text (set by InputField).
    static InputField* focusedField();
    static void setFocusedField(InputField* field);

    void beginFrame() override;
    void endFrame() override;
    void sceneLoaded(std::string_view name) override;
    // A press ends when the object it started on is hidden: the rest of it (moves, the
    // release) reaches nobody, so it never carries over into what the object shows next.
    void objectDeactivated(SceneObject& object) override;

    // Backend: enqueue an event from SDL.
    enum class Kind { Down, Move, Up, Cancel, Text, KeyPress };
    struct Queued {
        Queued(Kind k, Vec2 p = {}, std::string t = {}, Key k2 = Key::Other)
            : kind(k), px(p), text(std::move(t)), key(k2) {}
        Kind kind;
        Vec2 px{};
        std::string text;
        Key key = Key::Other;
        int digit = 0;          // Key::Digit
        bool fromKeys = false;  // a pointer event KeyFocus made for a key
    };
    void enqueue(Queued e) { queue_.push_back(std::move(e)); }
    // Backend: a key (Digit with its number).
    void enqueueKey(Key key, int digit = 0) {
        Queued q{Kind::KeyPress, {}, {}, key};
        q.digit = digit;
        enqueue(std::move(q));
    }
    KeyFocus& focus() { return *keyFocus_; }

  private:
    void dispatch(const Queued& e);
    SceneObject* hit(Vec2 px) const;
    void listHittables() const;
    PointerEvent makeEvent(Vec2 px) const;

    // What a press can land on: the objects with a collider, a button or a field, what they
    // draw with and their place in the drawing order. Kept until the engine's tree changes
    // (objects, parents, components), so a hit test no longer casts every component of every
    // object; what changes without that (active, enabled, interactable, positions, sorting
    // orders) is read at the test.
    struct Hittable {
        SceneObject* object;
        std::size_t index;      // among the live objects, in creation order
        std::size_t effective;  // the latest of it and its parents in that order
        std::size_t depth;
        std::vector<BoxCollider2D*> colliders;
        std::vector<Button*> buttons;
        std::vector<InputField*> fields;
        LayoutRect* layout;
        std::vector<std::pair<Component*, Graphic*>> graphics;
        bool hits(Vec3 world) const;
    };
    mutable std::vector<Hittable> hittables_;
    mutable std::uint64_t hittablesVersion_ = 0;

    Engine& engine_;
    std::deque<Queued> queue_;
    ObjectRef captured_;
    bool held_ = false;
    std::uint64_t presses_ = 0;
    Vec2 position_{};
    Ref<InputField> focused_;
    std::unique_ptr<KeyFocus> keyFocus_;
};

}  // namespace platform
