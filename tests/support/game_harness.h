// The real game, headless, on virtual time: an engine with the media runtime, every scene
// registered, a fresh data folder, and the trace captured. Tests drive it with injected
// pointer events at world positions, the same path a finger takes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/runtime.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

class GameHarness {
  public:
    // Loads the main menu (making the long-lived objects), sets the chosen activity (unless
    // negative) and then loads `scene`.
    explicit GameHarness(int activity = -1, std::string_view scene = "GameScene",
                         bool echoLog = false);
    ~GameHarness();

    platform::Engine engine;
    platform::Runtime runtime{engine, {}};
    platform::Log::Capture log;
    std::filesystem::path dataDir;

    void step(int frames = 1) { engine.step(frames); }
    void advance(double seconds) { engine.advance(seconds); }

    platform::SceneObject* find(std::string_view name) const { return engine.find(name); }
    template <class T>
    T* component(std::string_view objectName) const {
        auto* o = engine.find(objectName);
        return o ? o->get<T>() : nullptr;
    }

    // Pointer input at world positions (depth 0), dispatched in the next frame.
    void clickWorld(platform::Vec3 world);
    void pressWorld(platform::Vec3 world);
    void moveWorld(platform::Vec3 world);
    void releaseWorld(platform::Vec3 world);
    // Down at `from`, a few moves, up at `to`, one frame per event.
    void dragWorld(platform::Vec3 from, platform::Vec3 to, int moves = 4);

    // Trace/log lines containing `text`, counted since the last clearLog().
    int count(std::string_view text) const { return log.count(text); }
    bool saw(std::string_view text) const { return log.contains(text); }
    void clearLog() { log.clear(); }
    // Log lines that contain `text`, in order.
    std::vector<std::string> lines(std::string_view text) const;

  private:
    static platform::Vec2 toScreen(platform::Vec3 world);
};
