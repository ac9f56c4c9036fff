// Components: the behaviour attached to scene objects.
//
// Lifecycle, in order:
//   create   once, when its object first becomes active in a loaded scene (for a newly loaded
//            scene: every component of every active object is created and enabled before any
//            component starts; on one object all components are created, then all enabled)
//   enable   right after create, and again every time the object is re-activated
//   start    once, before the first update, on the first frame the component is enabled
//   update   every frame while enabled
//   disable  on deactivate, destroy or scene unload (while enabled; and on destroy also for a
//            component that was created but never got to be enabled, so that a listener added
//            in create is always removed again)
//   destroy  once, when its object is destroyed; no hook runs after it
// Pointer hooks (down, drag, up, click) reach components of an object that the input system
// hits: one with an enabled box collider or an interactive button.
//
// Write components as `class Foo : public platform::Behaviour<Foo>`; Behaviour gives cloning
// (copying the fields, as a template clone copies its editor values).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform {

class SceneObject;
class Engine;

struct PointerEvent {
    Vec2 screen;  // pixels, origin top-left, y down
    Vec3 world;   // the screen point at depth 0 through the main camera
    int pointerId = 0;
};

class Component {
  public:
    Component() = default;
    Component(const Component&) : Component() {}  // a copy is a fresh, unattached component
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    bool isEnabled() const { return enabled_; }

    // Runs the routine at once up to its first wait; it then belongs to this component.
    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();

    virtual std::unique_ptr<Component> cloneComponent() const = 0;

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The base versions note that the class has no such hook, so the engine stops calling it
    // (most components never update; walking them twice a frame was most of a frame's cost).
    virtual void onUpdate();
    virtual void onLateUpdate();
    virtual void onDisable() {}
    virtual void onDestroy() {}

  public:  // called by the input system
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    // The press ended without a release (keys put a carried piece back): no click follows.
    virtual void onPointerCancel(const PointerEvent&) {}

  private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool created_ = false;
    bool enabled_ = false;
    bool everEnabled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool startQueued_ = false;
    bool noUpdate_ = false;      // onUpdate is the base one
    bool noLateUpdate_ = false;  // onLateUpdate is the base one
};

template <class Derived>
class Behaviour : public Component {
  public:
    std::unique_ptr<Component> cloneComponent() const override {
        if constexpr (std::is_copy_constructible_v<Derived>) {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        } else {
            return nullptr;
        }
    }
};

}  // namespace platform
