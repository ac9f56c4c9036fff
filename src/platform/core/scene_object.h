// A scene object: a name, an active flag, a transform and components.
//
// The transform is 2.5D: positions are 3D (z orders nothing, it is kept as a value), rotation is
// Euler degrees (z turns the picture; x and y foreshorten it, as a tilt would), scale is 3D.
// World values compose the parent's: world = parent.world * local.
// Objects are owned by the engine; game code holds plain pointers for the life of its scene, or
// an ObjectRef, which reads as empty once the object is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Engine;
class SceneObject;

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(SceneObject* o);  // NOLINT: implicit on purpose
    SceneObject* get() const;
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    std::weak_ptr<SceneObject*> handle_;
};

// A reference to a component that reads as empty once its object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* c) : ptr_(c), object_(c ? &c->object() : nullptr) {}  // NOLINT
    T* get() const { return object_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    T* ptr_ = nullptr;
    ObjectRef object_;
};

class SceneObject {
  public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Engine& engine() const { return *engine_; }

    // Active flag. Deactivating disables every enabled component below; activating enables
    // (and, the first time, creates) them.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    bool destroyed() const { return destroyed_; }
    // Survive scene loads (only root objects can; a child is re-parented to the root).
    void markLongLived();

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    void setParent(SceneObject* parent, bool keepWorldPosition = true);
    SceneObject* child(std::string_view name) const;      // direct child by name
    SceneObject* findChild(std::string_view name) const;  // any descendant by name

    // Transform, local.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    Vec3 localRotation() const { return localRotation_; }
    void setLocalRotation(Vec3 r) {
        localRotation_ = r;
        touch();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    // Transform, world.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 rotation() const;  // parent rotations added up
    void setRotation(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 localToWorld(Vec3 local) const;
    Vec3 worldToLocal(Vec3 world) const;

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getInChildren() const {  // self first, then descendants depth first
        if (auto* t = get<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Bumped on every change that can alter what is drawn (the renderer skips unchanged frames).
    void touch();

    // Engine-wide lookups by name (live, active objects of the loaded scenes).
    static SceneObject* find(std::string_view name);

  private:
    friend class Engine;
    friend class ObjectRef;
    SceneObject(Engine& engine, std::string name);
    void attach(std::unique_ptr<Component> c);

    Engine* engine_;
    std::string name_;
    std::shared_ptr<SceneObject*> handle_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{}, localRotation_{}, localScale_{1, 1, 1};
    bool active_ = true;
    bool destroyed_ = false;
    bool template_ = false;
    bool longLived_ = false;
    int sceneId_ = 0;
    std::uint64_t order_ = 0;  // creation order, for stable iteration
};

}  // namespace platform
