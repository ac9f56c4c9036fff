/*
 * Runs the scenes, the component lifecycle, the routines and the frame. A load destroys the old
 * roots, runs the builder with the lifecycle held, then creates and enables what was built.
 * Enabling puts a component in startQueue_; the next frame starts it, after which it can enter
 * updaters_. Destroying runs the hooks at once but moves the object to graveyard_, freed at the
 * end of a frame, so pointers held by loops stay valid meanwhile. Hooks may change the containers
 * being walked, hence the index loops and copied lists.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/bus.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/routine_state.h"

namespace platform {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() : Engine(Config{}) {}

Engine::Engine(Config config) : config_(config) {
    if (gCurrent) Log::error("a second engine was made while one is running");
    // Set before the resets, so a reset function can already reach this engine.
    gCurrent = this;
    Bus::reset();
    ClassState::resetAll();
}

Engine::~Engine() {
    // Unload everything, long-lived objects too, so every listener is removed again.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_) roots.push_back(o.get());
    // The hooks run while gCurrent is still set, so they can use Engine::get(); it is cleared
    // last.
    for (auto* r : roots) destroyNow(*r);
    // Routine states point to their owner components, so they go before the objects.
    routines_.clear();
    if (frameStep_) frameStep_->clear();
    graveyard_.clear();
    objects_.clear();
    Bus::reset();
    gCurrent = nullptr;
}

// Needs a live engine; current() returns null when there is none.
Engine& Engine::get() {
    return *gCurrent;
}
Engine* Engine::current() {
    return gCurrent;
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

void Engine::loadScene(std::string_view name) {
    performLoad(std::string(name));
}

// Holds one request: a second one before the next frame replaces the first.
void Engine::loadSceneAsync(std::string_view name) {
    pendingLoad_ = std::string(name);
    hasPendingLoad_ = true;
}

void Engine::performLoad(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::error("no scene named " + name);
        return;
    }
    Log::trace("scene load " + name);
    // Unload: every root object of the current scene that is not long-lived.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->longLived_) roots.push_back(o.get());
    for (auto* r : roots) destroyNow(*r);
    // This also drops a background load asked for earlier, or by a hook during the unload.
    hasPendingLoad_ = false;
    sceneName_ = name;
    ++sceneId_;
    runBuilder(name);
    for (auto* s : systems_) s->sceneLoaded(name);
}

void Engine::runBuilder(const std::string& name) {
    building_ = true;
    builtDuringLoad_.clear();
    SceneBuilder builder = builders_[name];  // copy: a builder may register scenes
    builder(*this);
    building_ = false;
    // Taken out of the member first, since a hook below may load another scene, which clears and
    // refills that list.
    auto built = std::move(builtDuringLoad_);
    builtDuringLoad_.clear();
    for (auto* o : built)
        if (!o->destroyed_ && !o->template_ && o->activeInHierarchy()) createAndEnable(*o);
    structureChanged();
}

SceneObject& Engine::newObject(std::string name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *obj;
    ref.sceneId_ = sceneId_;
    ref.order_ = nextOrder_++;
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        ref.template_ = parent->template_;
        ref.longLived_ = parent->longLived_;
    }
    // Lets runBuilder find the objects whose components it has yet to create.
    if (building_) builtDuringLoad_.push_back(&ref);
    treeChanged();
    return ref;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    return newObject(std::move(name), parent);
}

SceneObject& Engine::createTemplate(std::string name) {
    SceneObject& t = newObject(std::move(name), nullptr);
    t.template_ = true;
    return t;
}

SceneObject& Engine::copyTree(const SceneObject& from, SceneObject* parent) {
    SceneObject& o = newObject(from.name_, parent);
    o.template_ = parent ? parent->template_ : false;
    // newObject copied the parent's flag; a copy starts out as not long-lived even under a
    // long-lived parent.
    o.longLived_ = false;
    o.active_ = from.active_;
    o.localPosition_ = from.localPosition_;
    o.localRotation_ = from.localRotation_;
    o.localScale_ = from.localScale_;
    for (auto& c : from.components_)
        if (auto copy = c->cloneComponent()) o.attach(std::move(copy));
    for (auto* ch : from.children_)
        if (!ch->destroyed_) copyTree(*ch, &o);
    return o;
}

void Engine::forEachInTree(SceneObject& root, const std::function<void(SceneObject&)>& fn) {
    fn(root);
    auto kids = root.children_;
    for (auto* c : kids) forEachInTree(*c, fn);
}

SceneObject& Engine::clone(const SceneObject& original, Vec3 worldPosition, SceneObject* parent) {
    // Holds the hooks back until the copy is complete, placed and no longer a template. Inside a
    // scene builder the lifecycle stays held after the count drops, and runBuilder creates the
    // copy's components with the rest.
    ++holdLifecycle_;
    SceneObject& copy = copyTree(original, nullptr);
    if (parent) copy.setParent(parent, false);
    copy.template_ = false;
    forEachInTree(copy, [](SceneObject& o) { o.template_ = false; });
    copy.setPosition(worldPosition);
    --holdLifecycle_;
    if (!lifecycleHeld() && copy.activeInHierarchy()) activateTree(copy);
    return copy;
}

void Engine::destroy(SceneObject& object) {
    destroyNow(object);
}

// The first match in creation order wins; inactive objects are not found.
SceneObject* Engine::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->template_ && o->name_ == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->template_) out.push_back(o.get());
    return out;
}

// ---- lifecycle ----

void Engine::createAndEnable(SceneObject& o) {
    // By index, because onCreate may add components and so move the vector's storage.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->created_) continue;
        c->created_ = true;
        c->onCreate();
        // A hook destroyed or deactivated the object. Components not reached stay uncreated; a
        // later activation comes back here and skips those already created.
        if (o.destroyed_ || !o.activeInHierarchy()) return;
    }
    enableComponents(o);
}

void Engine::enableComponents(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->created_ || c->enabled_ || c->destroyed_) continue;
        c->enabled_ = c->everEnabled_ = true;
        structureChanged();
        c->onEnable();
        // A component disabled and enabled again before its first frame is still queued, and must
        // not be queued twice.
        if (!c->started_ && !c->startQueued_) {
            startQueue_.push_back(c);
            c->startQueued_ = true;
        }
        if (o.destroyed_ || !o.activeInHierarchy()) return;
    }
}

void Engine::disableComponents(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->enabled_) continue;
        // Cleared before the hook, so a nested deactivation does not call onDisable again.
        c->enabled_ = false;
        structureChanged();
        c->onDisable();
    }
}

void Engine::activateTree(SceneObject& o) {
    if (o.destroyed_ || !o.activeInHierarchy()) return;
    createAndEnable(o);
    // A copy, since the hooks may add, move or destroy children.
    auto kids = o.children_;
    for (auto* c : kids)
        if (c->active_) activateTree(*c);
}

void Engine::deactivateTree(SceneObject& o) {
    disableComponents(o);
    auto kids = o.children_;
    for (auto* c : kids)
        if (c->active_ && !c->destroyed_) deactivateTree(*c);
}

// Destroys depth first from the top: the object's own disable hooks, then its destroy hooks, then
// its children. The flag is set before any hook, so a hook that destroys the same object again
// returns at once.
void Engine::destroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    *o.handle_ = nullptr;
    // Holders of the old handle now read null; the new one gives the same answer to whoever takes
    // it from here on.
    o.handle_ = std::make_shared<SceneObject*>(nullptr);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->created_ || c->destroyed_) continue;
        // The second case is a component that was created but never enabled: it gets onDisable as
        // well, to undo what onCreate registered.
        if (c->enabled_ || !c->everEnabled_) {
            c->enabled_ = false;
            structureChanged();
            c->onDisable();
        }
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->created_ || c->destroyed_) continue;
        c->destroyed_ = true;
        c->onDestroy();
    }
    for (auto& c : o.components_) {
        stopRoutines(*c);
        std::erase(startQueue_, c.get());
    }
    auto kids = o.children_;
    for (auto* k : kids) destroyNow(*k);
    // A parent that is itself being destroyed walks a copy of its children, so it needs no update.
    if (o.parent_ && !o.parent_->destroyed_) std::erase(o.parent_->children_, &o);
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &o; });
    if (it != objects_.end()) {
        // Moved, not freed: callers up the stack, the update list and a start batch may still
        // point here.
        graveyard_.push_back(std::move(*it));
        objects_.erase(it);
        updatersStale_ = true;
    }
    treeChanged();
}

void Engine::startPending() {
    // Repeats until empty, so a component enabled by another's onStart starts in the same frame.
    while (!startQueue_.empty()) {
        auto batch = std::move(startQueue_);
        startQueue_.clear();
        for (auto* c : batch) {
            c->startQueued_ = false;
            // It may have been disabled or destroyed since it was queued. With startQueued_
            // cleared, enabling it again queues it anew.
            if (c->destroyed_ || c->started_ || !c->enabled_) continue;
            c->started_ = true;
            updatersStale_ = true;
            c->onStart();
        }
    }
}

// ---- routines ----

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return {};
    // An owner that is gone could never stop the routine, so the coroutine is destroyed before it
    // runs.
    if (owner.destroyed_ || !owner.object_ || owner.object_->destroyed_) {
        h.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = &owner;
    // Listed before the first resume, so the routine can already be stopped from within its own
    // first stretch.
    routines_.push_back(state);
    state->running = true;
    h.resume();
    state->running = false;
    return RoutineHandle(state);
}

// Only marks them, because the caller may be one of these routines or a pass over the list;
// resumeRoutines removes them later.
void Engine::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner) r->cancelled = true;
}

int Engine::runningRoutines() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r->cancelled && !r->handle.promise().finished) ++n;
    return n;
}

void Engine::resumeRoutines() {
    // Routines started during this pass have already run to their first wait and are looked at on
    // the next pass. The copy also keeps each state alive while it runs.
    auto snapshot = routines_;
    for (auto& r : snapshot) {
        if (r->cancelled || r->handle.promise().finished) continue;
        auto& p = r->handle.promise();
        if (p.ready && !p.ready()) continue;
        // Cleared before resuming, so the next wait sets its own condition; a wait that sets none
        // goes on at the next pass.
        p.ready = nullptr;
        r->running = true;
        r->handle.resume();
        r->running = false;
    }
    // A routine still on the call stack is kept, since erasing it could free its state while it
    // runs.
    std::erase_if(routines_, [](auto& r) {
        return !r->running && (r->cancelled || r->handle.promise().finished);
    });
}

// ---- frame ----

void Engine::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Log::trace(paused ? "pause" : "resume");
    // A copy, so a system may add or remove systems from the call.
    for (auto* s : std::vector<EngineSystem*>(systems_)) s->pauseChanged(paused);
}

void Engine::frame(double dt) {
    if (paused_) dt = 0;
    dt_ = dt;
    time_ += dt;
    ++frameCount_;
    // Requests last for one frame: a part that still needs waking must ask again in each.
    wakeAt_ = std::numeric_limits<double>::infinity();
    if (hasPendingLoad_) performLoad(pendingLoad_);
    for (auto* s : std::vector<EngineSystem*>(systems_)) s->beginFrame();
    startPending();

    // The components that may update, in the order of their objects: only a start adds one and
    // only a destroy removes one, so the list is kept until then (objects destroyed during the
    // frame stay in memory until its end).
    if (updatersStale_) listUpdaters();
    updateAll(false);
    Bus::deliverDue(time_);
    resumeRoutines();
    if (frameStep_) frameStep_->step(dt, frameCount_);
    updateAll(true);
    for (auto* s : std::vector<EngineSystem*>(systems_)) s->endFrame();
    freeDestroyed();
}

// Returns time_ when the next frame already has work, otherwise the earliest wait. At time 5, with
// a message due at 7 and a routine waiting until 6, the result is 5.999999; a negative deadline
// marks a polled wait and gives 5.
double Engine::nextWake() const {
    double at = wakeAt_;
    if (hasPendingLoad_ || !startQueue_.empty() || (frameStep_ && frameStep_->busy())) return time_;
    at = std::min(at, Bus::nextDue());
    for (auto& r : routines_) {
        if (r->cancelled || r->handle.promise().finished) continue;
        const auto& p = r->handle.promise();
        // A wait for a time is known; any other wait is asked again every frame.
        at = std::min(at, p.deadline >= 0 ? p.deadline - 1e-6 : time_);
    }
    return at;
}

void Engine::listUpdaters() {
    updaters_.clear();
    for (auto& o : objects_) {
        if (o->destroyed_ || o->template_) continue;
        // A new component is listed even without hooks of its own, because its flags are set only
        // once the base versions have run. Inactive objects are listed too, as activation does not
        // rebuild the list.
        for (auto& c : o->components_)
            if (c->started_ && !(c->noUpdate_ && c->noLateUpdate_))
                updaters_.push_back({o.get(), c.get()});
    }
    updatersStale_ = false;
}

void Engine::updateAll(bool late) {
    SceneObject* asked = nullptr;
    bool active = false;
    for (const Updater& u : updaters_) {
        SceneObject* o = u.object;
        Component* c = u.component;
        if (o->destroyed_ || (late ? c->noLateUpdate_ : c->noUpdate_)) continue;
        // Read for every component, so one disabled by an earlier hook in this pass is skipped
        // even though the object's activity is not asked again.
        if (!c->enabled_ || !c->started_) continue;
        // Whether the object is active is asked once, before the first of its components runs.
        if (o != asked) {
            asked = o;
            active = !o->template_ && o->activeInHierarchy();
        }
        if (!active) continue;
        if (late)
            c->onLateUpdate();
        else
            c->onUpdate();
    }
}

void Engine::freeDestroyed() {
    graveyard_.clear();
}

void Engine::step(int frames) {
    for (int i = 0; i < frames && !quit_; ++i) frame(frameDuration());
}

void Engine::advance(double seconds) {
    // Rounds up to whole frames: at 30 a second, 0.1 s takes 3 frames and 0.11 s (3.3) takes 4.
    // The small subtraction keeps a rounding error just above 3 from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds * config_.targetFrameRate - 1e-6));
    for (int i = 0; i < frames; ++i) frame(frameDuration());
}

// Systems are called in the order added, and adding one twice has no effect. The engine does not
// own them, so a system must be removed before it is destroyed.
void Engine::addSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
    std::erase(systems_, system);
}

}  // namespace platform
