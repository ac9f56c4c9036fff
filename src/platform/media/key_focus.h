// Play without a pointer: a ring on one control at a time, moved by keys, a game controller or
// switch scanning, and choosing through the same pointer events a finger sends, so whatever a
// finger can press, keys press the same way with the same results (and the same trace lines).
//   controls  what a finger can press now: active objects with an interactable Button or
//             InputField, or a piece that can be dragged (DragSource), that a press at its
//             centre, or nearer an edge, would reach (a panel's veil hides what lies under
//             it) inside the view
//   order     reading order: rows top to bottom, left to right in a row; a scene may name
//             controls that come first (a FocusOrder component, e.g. the answers of a game)
//   move      Tab / Shift+Tab: next / previous in the order (wrapping); arrows: the nearest
//             control that way, else next / previous
//   choose    Enter or Space: a press and release at the control's centre. On a DragSource the
//             press only: the piece is carried, moving keys take it over its places (where it
//             was, then where it may go), Enter or Space release it there (on the place it came
//             from: put back unjudged), Escape puts it back
//   numbers   a digit chooses the control that shows that numeral (a picture named
//             "images/numbers/N"; 0 also stands for 10): a press, or a piece carried to its
//             first place and released there
//   roles     Escape presses the reachable KeyRole::Back control (the main menu has none), R the
//             KeyRole::Replay one; F11 toggles full screen
//   ring      shown from the first key until the next touch, pulsing gently (FocusRing)
//   follows   a panel over the focused control: the ring goes to the panel's first control,
//             and back when the panel closes; a control that went away: the scene's leader
//             (a game's first answer), else the nearest, and from a cleared answer on to the
//             next question's first answer when it comes
//   scanning  ScanMode::OneSwitch steps to the next control every scanSeconds of game time
//             with a soft tick, Space or Enter choose; ScanMode::TwoSwitch: Tab, Right or Down
//             step, Space or Enter choose. A carried piece's places are scanned the same way.
// With --trace: "focus <object>" whenever the ring goes to another control or place.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/media/input.h"

namespace platform {

class Input;
class FocusRing;

enum class ScanMode { Off, OneSwitch, TwoSwitch };

class KeyFocus {
  public:
    static constexpr double kDefaultScanSeconds = 2.0;

    KeyFocus(Engine& engine, Input& input);
    ~KeyFocus();
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // The running input's focus, or nullptr.
    static KeyFocus* current();

    // The controls keys reach now, in order.
    std::vector<SceneObject*> controls() const;
    SceneObject* focused() const { return focused_.get(); }
    bool ringShown() const { return shown_; }
    bool carrying() const { return carried_.get() != nullptr; }
    SceneObject* carried() const { return carried_.get(); }
    // The control a moving key (Tab, Shift+Tab, an arrow) would go to now.
    SceneObject* after(Key key) const;
    // Where the carried piece is: 0 where it was picked up, then its places in turn.
    std::size_t carriedPlace() const { return place_; }

    void setScan(ScanMode mode, double seconds = kDefaultScanSeconds);
    ScanMode scanMode() const { return scan_; }
    double scanSeconds() const { return scanSeconds_; }
    // Called on every scan step (the tick sound); the step itself is traced like any move.
    void setScanTick(std::function<void()> tick) { tick_ = std::move(tick); }

    // The centre and size (world units) of an object's touch area: its collider, else its
    // layout rectangle, else its picture; false when it has none.
    static bool touchBox(const SceneObject& o, Vec3& centre, Vec2& size);

    // From Input: a key no field took; a pointer press not made by keys (hides the ring,
    // puts a carried piece back); whether the field being typed in keeps Enter.
    void key(Key key, int digit);
    void pointerUsed();
    bool leavesKeysToField(const SceneObject& field) const;

    void beginFrame();
    void endFrame();
    void sceneLoaded(std::string_view name);

  private:
    void show();
    // Keeps the ring on a control a finger can press now (see refind's cases).
    void refind();
    // Where the control stands among the scene's leading controls (their count if it is none).
    std::size_t rank(const SceneObject& o) const;
    void moveTo(SceneObject* o);
    void step(int direction);
    SceneObject* stepped(int direction) const;
    SceneObject* towards(float dx, float dy, int direction) const;
    void choose();
    void chooseNumber(int n);
    void pressRole(int role);
    void back();
    void carry(SceneObject& piece);
    void carryStep(int direction);
    void dropCarried();
    void putBack();
    void pointer(int kind, Vec3 world);
    bool reachable(const SceneObject& o) const;
    // Where a press reaches the control (its centre unless that is covered); false if nowhere.
    bool pressPoint(const SceneObject& o, Vec3& at) const;
    SceneObject* nearestTo(Vec3 world) const;
    void trace(const std::string& what) const;

    Engine& engine_;
    Input& input_;
    ObjectRef focused_;
    Vec3 lastPlace_{};  // where the ring last stood, to pick up near there
    bool hadFocus_ = false;
    std::size_t focusedRank_ = 0;  // rank() of the focused control
    bool awaitLeader_ = false;     // stands in for a leader that was cleared
    ObjectRef returnTo_;           // covered by a panel: the ring goes back when it closes
    bool shown_ = false;
    const std::vector<std::string>& leading() const;
    ObjectRef carried_;
    std::vector<Vec3> places_;  // the carried piece's: where it was, then where it may go
    std::size_t place_ = 0;
    ScanMode scan_ = ScanMode::Off;
    double scanSeconds_ = kDefaultScanSeconds;
    double nextScan_ = 0;
    static constexpr double kRefindSeconds = 0.2;
    double nextRefind_ = 0;
    std::function<void()> tick_;
    ObjectRef ring_;
};

}  // namespace platform
