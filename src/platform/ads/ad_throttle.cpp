/*
 * Keeps a growing wait and a deadline per key, and a set of creative addresses that could not be
 * shown. Failures move the deadline and nextAllowed() reports it; nothing here blocks a request
 * itself. Both containers empty on a class-state reset.
 */
#include "platform/ads/ad_throttle.h"

#include <cstdio>
#include <map>
#include <set>

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/services/retry_backoff.h"

namespace platform {
namespace {

struct Entry {
    RetryBackoff backoff{};
    // A point in game time, not a length; 0 means no wait.
    double until = 0;
};

std::map<std::string, Entry, std::less<>>& entries() {
    static std::map<std::string, Entry, std::less<>> m;
    return m;
}

std::set<std::string, std::less<>>& droppedCreatives() {
    static std::set<std::string, std::less<>> s;
    return s;
}

const bool registered = ClassState::onReset([] {
    entries().clear();
    droppedCreatives().clear();
});

}  // namespace

double AdThrottle::nextAllowed(std::string_view key) {
    (void)registered;
    auto it = entries().find(key);
    return it == entries().end() ? 0 : it->second.until;
}

void AdThrottle::failed(std::string_view key, double now) {
    auto it = entries().find(key);
    if (it == entries().end()) it = entries().try_emplace(std::string(key)).first;
    // With waits of 1 s and then 2 s, failures at 100 and 101 put the deadline at 101 and then at
    // 103.
    double wait = it->second.backoff.failed();
    it->second.until = now + wait;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", wait);
    Log::info("ad " + std::string(key) + " waits " + buf + " s before the next request");
}

void AdThrottle::succeeded(std::string_view key) {
    auto it = entries().find(key);
    if (it == entries().end()) return;
    it->second.backoff.succeeded();
    it->second.until = 0;
}

void AdThrottle::showFailed(std::string_view key, std::string_view creative, double now) {
    // An empty address is not remembered, or every creative without one would count as dropped;
    // the key still waits.
    if (!creative.empty()) droppedCreatives().emplace(creative);
    failed(key, now);
}

bool AdThrottle::dropped(std::string_view creative) {
    (void)registered;
    return droppedCreatives().contains(creative);
}

}  // namespace platform
