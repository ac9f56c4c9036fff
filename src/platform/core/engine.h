// The engine: scenes, objects, the frame loop, game time.
//
// One frame(dt) does, in order:
//   1. advance game time by dt (by nothing while paused)
//   2. perform a background scene load requested earlier
//   3. systems: beginFrame (input is dispatched here: pointer hooks, button clicks)
//   4. start every enabled component that has not started yet
//   5. update every enabled component (object creation order, then component order)
//   6. deliver delayed messages that are due, resume routines whose waits are over
//   7. step tweens
//   8. late update every enabled component
//   9. systems: endFrame (audio state, rendering)
//  10. free the memory of objects destroyed during the frame
// Time is virtual in tests (advance whole frames with step()) and real in the app; game code
// reads it only through the engine (Time).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_object.h"

namespace platform {

class RoutineState;

// Subsystems that hook into the frame (input, audio, rendering, downloads).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
    virtual void sceneLoaded(std::string_view /*name*/) {}
    // `object` (and everything below it) was just deactivated.
    virtual void objectDeactivated(SceneObject& /*object*/) {}
    // The game was paused or goes on (sound devices stop and continue here).
    virtual void pauseChanged(bool /*paused*/) {}
};

// Work of a layer above the engine that the frame steps at step 7 (the tweens, which their
// layer makes on first use). The engine owns it and clears it as it shuts down.
class FrameStep {
  public:
    virtual ~FrameStep() = default;
    virtual void step(double dt, std::uint64_t frame) = 0;
    virtual void clear() = 0;
    // Whether the next frame has work (a tween running): the loop must not sleep past it.
    virtual bool busy() const { return false; }
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
  public:
    struct Config {
        bool headless = true;
        int targetFrameRate = 30;
    };
    Engine();
    explicit Engine(Config config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in use; exactly one exists at a time.
    static Engine& get();
    static Engine* current();
    const Config& config() const { return config_; }

    // Scenes.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    void loadScene(std::string_view name);       // replaces the current scene at once
    void loadSceneAsync(std::string_view name);  // replaces it at the start of the next frame
    const std::string& currentSceneName() const { return sceneName_; }
    int sceneId() const { return sceneId_; }
    bool lifecycleHeld() const { return building_ || holdLifecycle_ > 0; }

    // Objects. New objects join the current scene. While a scene builder runs, components are
    // created only after the builder has returned (so the builder can set their fields first);
    // at any other time they are created and enabled as soon as they are added.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // A stored object that is cloned into the scene; it is never found, updated or drawn.
    SceneObject& createTemplate(std::string name);
    // Copies the object with its children and components, at a world position.
    SceneObject& clone(const SceneObject& original, Vec3 worldPosition,
                       SceneObject* parent = nullptr);
    void destroy(SceneObject& object);
    SceneObject* find(std::string_view name) const;
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (!o->destroyed_ && !o->template_ && o->activeInHierarchy())
                if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    // Every live object (templates excluded), in creation order.
    std::vector<SceneObject*> objects() const;

    // Frame loop.
    void frame(double dt);
    void step(int frames = 1);     // whole frames of 1/targetFrameRate
    void advance(double seconds);  // whole frames until that much game time has passed
    double time() const { return time_; }
    double deltaTime() const { return dt_; }
    std::uint64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return config_.targetFrameRate; }
    void setTargetFrameRate(int fps) { config_.targetFrameRate = fps > 0 ? fps : 30; }
    double frameDuration() const { return 1.0 / config_.targetFrameRate; }
    // Paused (the window hidden or in the background): frames go on, so input and drawing
    // work, but game time stands still, and with it timers, routines, tweens and the clips'
    // state; systems are told (pauseChanged) so the sound devices stop where they were.
    // With --trace: "pause" and "resume".
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // When the next frame is needed, for a window's loop that sleeps in between: a part that
    // will change something at a known game time says so during a frame (wakeAt), one that
    // moves every frame asks for the next one (wakeNextFrame). After a frame, nextWake() is the
    // earliest game time asked for, with the delayed messages, the routines' waits (a polled
    // wait asks for every frame) and running tweens folded in; infinity when nothing is due.
    // Frames are still whole steps of game time: a loop that slept runs the steps it missed.
    void wakeAt(double gameTime) { wakeAt_ = std::min(wakeAt_, gameTime); }
    void wakeNextFrame() { wakeAt(time_); }
    double nextWake() const;

    // Increases whenever something that can change the picture happens.
    std::uint64_t visualVersion() const { return visualVersion_; }
    void touch() { ++visualVersion_; }
    // Increases whenever objects come or go, are (de)activated or re-parented, or components
    // are added, enabled or disabled: what decides which graphics draw and in which order.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() {
        ++structureVersion_;
        touch();
    }
    // Increases only when objects come or go, are re-parented or get a component: what an
    // object is made of and where it sits, whatever is active.
    std::uint64_t treeVersion() const { return treeVersion_; }
    void treeChanged() {
        ++treeVersion_;
        structureChanged();
    }

    // Whether frames follow the wall clock (a window, or headless paced in real time), as the
    // runtime that drives the engine says: work handed to another thread may then finish
    // between frames. On virtual time it is done in place instead, so a run gives the same
    // frames every time.
    bool wallClock() const { return wallClock_; }
    void setWallClock(bool on) { wallClock_ = on; }

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    FrameStep* frameStep() const { return frameStep_.get(); }
    void setFrameStep(std::unique_ptr<FrameStep> step) { frameStep_ = std::move(step); }

    // Routine scheduling (used by Component::startRoutine).
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    int runningRoutines() const;

  private:
    friend class SceneObject;
    void performLoad(const std::string& name);
    void runBuilder(const std::string& name);
    void activateTree(SceneObject& o);
    void deactivateTree(SceneObject& o);
    void createAndEnable(SceneObject& o);
    void enableComponents(SceneObject& o);
    void disableComponents(SceneObject& o);
    void destroyNow(SceneObject& o);
    void startPending();
    void resumeRoutines();
    void freeDestroyed();
    // Runs onUpdate (onLateUpdate when late) on every enabled, started component of the live,
    // active objects, from the list of those that have one.
    void updateAll(bool late);
    void listUpdaters();
    SceneObject& newObject(std::string name, SceneObject* parent);
    SceneObject& copyTree(const SceneObject& from, SceneObject* parent);
    void forEachInTree(SceneObject& root, const std::function<void(SceneObject&)>& fn);

    Config config_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string sceneName_;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;
    int sceneId_ = 0;
    bool building_ = false;
    int holdLifecycle_ = 0;
    std::vector<SceneObject*> builtDuringLoad_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<Component*> startQueue_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<EngineSystem*> systems_;
    struct Updater {
        SceneObject* object;
        Component* component;
    };
    std::vector<Updater> updaters_;  // started components with a hook of their own
    bool updatersStale_ = true;
    std::unique_ptr<FrameStep> frameStep_;
    double time_ = 0;
    double dt_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t visualVersion_ = 1;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t treeVersion_ = 1;
    double wakeAt_ = 0;  // asked during the current frame (see wakeAt)
    bool quit_ = false;
    bool paused_ = false;
    bool wallClock_ = false;
};

// Short forms for game code.
struct Time {
    static double time() { return Engine::get().time(); }
    static double deltaTime() { return Engine::get().deltaTime(); }
};
struct SceneManager {
    static void loadScene(std::string_view name) { Engine::get().loadScene(name); }
    static void loadSceneAsync(std::string_view name) { Engine::get().loadSceneAsync(name); }
    static const std::string& activeSceneName() { return Engine::get().currentSceneName(); }
};
struct Application {
    static void setTargetFrameRate(int fps) { Engine::get().setTargetFrameRate(fps); }
    static int targetFrameRate() { return Engine::get().targetFrameRate(); }
};

}  // namespace platform
