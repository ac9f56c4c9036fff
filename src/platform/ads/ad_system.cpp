#include "platform/ads/ad_system.h"

#include <time.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace platform {
namespace {

struct State {
    std::deque<std::function<void()>> queue;
    std::vector<std::weak_ptr<AdSystem::Ticker>> tickers;
    AdSystem system;
    double frameStartMs = -1;  // main-thread CPU time at the start of the frame
    double lastFrameMs = 0;
    // Frame times are only ever traced (ads.traceFrameTimes); without that the clock, a system
    // call each frame, is not read. Known from the first frame on; -1 until then.
    int timing = -1;
    std::vector<std::string>* recording = nullptr;
};

// CPU time of the calling thread: what the frame itself did, whatever else the machine was
// running (on a loaded machine the wall time of a frame also holds the time other programs had
// the processor, which says nothing about an ad load).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

State& state() {
    static State s;
    return s;
}

// Events of one engine never reach the next one (the next test).
const bool registered = ClassState::onReset([] {
    state().queue.clear();
    state().tickers.clear();
    state().frameStartMs = -1;
    state().lastFrameMs = 0;
    state().timing = -1;
});

void attach() {
    (void)registered;
    if (Engine* e = Engine::current()) e->addSystem(&state().system);
}

}  // namespace

void AdSystem::post(std::function<void()> fn) {
    attach();
    state().queue.push_back(std::move(fn));
}

void AdSystem::addTicker(std::weak_ptr<Ticker> ticker) {
    attach();
    state().tickers.push_back(std::move(ticker));
}

int AdSystem::pending() {
    return static_cast<int>(state().queue.size());
}

void AdSystem::recordForTesting(std::vector<std::string>* calls) {
    state().recording = calls;
}

bool AdSystem::record(const std::string& call) {
    if (!state().recording) return false;
    state().recording->push_back(call);
    return true;
}

double AdSystem::lastFrameMs() {
    return state().lastFrameMs;
}

void AdSystem::beginFrame() {
    State& s = state();
    if (s.timing < 0) s.timing = Settings::getBool("ads.traceFrameTimes", false) ? 1 : 0;
    if (s.timing) {
        const double now = threadCpuMs();
        if (s.frameStartMs >= 0) s.lastFrameMs = now - s.frameStartMs;
        s.frameStartMs = now;
    }
    // A ticker may add tickers; walk a copy.
    auto tickers = s.tickers;
    for (auto& w : tickers)
        if (auto t = w.lock()) t->tick();
    std::erase_if(s.tickers, [](auto& w) { return w.expired(); });
    // Only what was queued before this frame: an event raised while handling one waits for the
    // next frame, as it would coming from the SDK's own thread.
    std::size_t n = s.queue.size();
    for (std::size_t i = 0; i < n && !s.queue.empty(); ++i) {
        auto fn = std::move(s.queue.front());
        s.queue.pop_front();
        fn();
    }
}

}  // namespace platform
