// The ad SDKs' link to the engine: their loads move along and their events reach the game only
// at the start of a frame, on the main thread, one at a time, in the order they happened. An
// SDK never calls back from inside one of its own calls (a load that finds an ad at once still
// reports it in the next frame), so an adapter's handler never runs nested in its own call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

class AdSystem : public EngineSystem {
  public:
    // Something that advances each frame (a load in flight); dropped once it expires.
    struct Ticker {
        virtual ~Ticker() = default;
        virtual void tick() = 0;
    };

    // Delivers fn at the start of the next frame, after everything queued before it.
    static void post(std::function<void()> fn);
    static void addTicker(std::weak_ptr<Ticker> ticker);
    // Events waiting for the next frame (tests).
    static int pending();
    // Milliseconds of main-thread CPU time the previous frame took, start to start (0 before
    // the second): the frame's own work, not the time other programs held the processor.
    // Loads note the longest frame they spanned, so a trace shows whether one stalled a frame;
    // measured only with ads.traceFrameTimes set (the only place it is shown), else 0.
    static double lastFrameMs();

    // Tests of the code built on the SDKs (the adapters): while a list is set, every SDK
    // operation that would load, show or hide an ad only appends what was asked ("kids video
    // load 30003", "general interstitial show") and does nothing else; the test then reports
    // the SDK's events itself. The list stays set across new engines until the test clears it.
    // record() is how the SDKs ask: true means "recorded, stop here".
    static void recordForTesting(std::vector<std::string>* calls);
    static bool record(const std::string& call);

    void beginFrame() override;
};

}  // namespace platform
