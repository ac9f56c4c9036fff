#include "platform/ads/ad_system.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/core/class_state.h"
#include "platform/core/log.h"

namespace platform {
namespace {

struct State {
    std::deque<std::function<void()>> queue;
    std::vector<std::weak_ptr<AdSystem::Ticker>> tickers;
    AdSystem system;
    std::chrono::steady_clock::time_point frameStart{};
    double lastFrameMs = 0;
    std::vector<std::string>* recording = nullptr;
};

State& state() {
    static State s;
    return s;
}

// Events of one engine never reach the next one (the next test).
const bool registered = ClassState::onReset([] {
    state().queue.clear();
    state().tickers.clear();
    state().frameStart = {};
    state().lastFrameMs = 0;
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
    auto now = std::chrono::steady_clock::now();
    if (s.frameStart != std::chrono::steady_clock::time_point{})
        s.lastFrameMs = std::chrono::duration<double, std::milli>(now - s.frameStart).count();
    s.frameStart = now;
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
