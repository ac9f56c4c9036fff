/*
 * Implements the scene tree: placement, parent links, active state and the attaching of
 * components. Only local values are stored; world values are worked out through the parents on
 * each call, so moving a parent moves everything below it. Changes are reported to the engine, and
 * lifecycle hooks run only for objects active up to the root, not for templates or while the
 * engine holds the lifecycle.
 */
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"

namespace platform {
namespace {
Vec3 rotateZ(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

ObjectRef::ObjectRef(SceneObject* o) {
    if (o) handle_ = o->handle_;
}

SceneObject* ObjectRef::get() const {
    // The object owns the shared cell that holds its address, so the lock fails once the object is
    // gone and the reference reads as null.
    auto h = handle_.lock();
    return h ? *h : nullptr;
}

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), handle_(std::make_shared<SceneObject*>(this)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (active == active_ || destroyed_) return;
    // Must be read before active_ changes. Under an inactive parent both was and now are false, so
    // no hooks run.
    bool was = activeInHierarchy();
    active_ = active;
    engine_->structureChanged();
    if (template_ || engine_->lifecycleHeld()) return;
    bool now = activeInHierarchy();
    if (was && !now) {
        engine_->deactivateTree(*this);
        // Loops over a copy, so a system may change the engine's list during the call.
        for (auto* system : std::vector<EngineSystem*>(engine_->systems_))
            system->objectDeactivated(*this);
    }
    if (!was && now) engine_->activateTree(*this);
}

void SceneObject::markLongLived() {
    // A long-lived object becomes a root, so it no longer hangs below a parent that may go away.
    if (parent_) setParent(nullptr);
    longLived_ = true;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    // World values are taken while the old parent still applies, then converted for the new one:
    // world x 5 under an unrotated, unscaled parent at x 2 becomes local x 3. The local scale is
    // left alone, so the world size can change.
    Vec3 world = position();
    Vec3 worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) {
        setPosition(world);
        setRotation(worldRot);
    }
    engine_->treeChanged();
}

SceneObject* SceneObject::child(std::string_view name) const {
    for (auto* c : children_)
        if (!c->destroyed_ && c->name_ == name) return c;
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling, and a destroyed child
// hides everything below it.
SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto* c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c;
        if (auto* d = c->findChild(name)) return d;
    }
    return nullptr;
}

Vec3 SceneObject::localToWorld(Vec3 v) const {
    Vec3 s = localScale_;
    // Scale, then rotate, then move. With scale 2, rotation 90 and position (10, 0), the point (1,
    // 0) becomes (2, 0), then (0, 2), then (10, 2).
    Vec3 p = rotateZ({v.x * s.x, v.y * s.y, v.z * s.z}, localRotation_.z) + localPosition_;
    return parent_ ? parent_->localToWorld(p) : p;
}

Vec3 SceneObject::worldToLocal(Vec3 w) const {
    // Undoes localToWorld in reverse, so the outermost parent comes first.
    Vec3 p = parent_ ? parent_->worldToLocal(w) : w;
    p = rotateZ(p - localPosition_, -localRotation_.z);
    // A zero scale has no inverse; the axis gives 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

Vec3 SceneObject::position() const {
    return parent_ ? parent_->localToWorld(localPosition_) : localPosition_;
}

void SceneObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->worldToLocal(world) : world;
    touch();
}

Vec3 SceneObject::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void SceneObject::setRotation(Vec3 world) {
    // Angles simply add up along the parents: world 50 under a parent at 30 stores 20.
    localRotation_ = parent_ ? world - parent_->rotation() : world;
    touch();
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale_;
    if (parent_) {
        Vec3 p = parent_->lossyScale();
        s = {s.x * p.x, s.y * p.y, s.z * p.z};
    }
    return s;
}

void SceneObject::touch() {
    engine_->touch();
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    // Set before any hook runs, because onCreate may already use its object.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    engine_->treeChanged();
    if (template_ || engine_->lifecycleHeld() || destroyed_ || !activeInHierarchy()) return;
    raw->created_ = true;
    raw->onCreate();
    // onCreate may destroy or deactivate its own object, as a second copy does in
    // LongLived::claim; it must then be neither enabled nor queued for start.
    if (destroyed_ || !activeInHierarchy() || raw->destroyed_) return;
    raw->enabled_ = raw->everEnabled_ = true;
    engine_->structureChanged();
    raw->onEnable();
    engine_->startQueue_.push_back(raw);
    raw->startQueued_ = true;
}

SceneObject* SceneObject::find(std::string_view name) {
    return Engine::get().find(name);
}

}  // namespace platform
