/*
 * Keeps callbacks in subscription order, one per key, so that callbacks may add or remove entries
 * while raise() runs.
 */
#include "platform/core/event.h"

#include <algorithm>

namespace platform {

void Event::add(HandlerKey key, std::function<void()> fn) {
    for (auto& e : entries_)
        if (e->key == key) return;
    entries_.push_back(std::make_shared<Entry>(Entry{key, std::move(fn)}));
}

void Event::remove(const HandlerKey& key) {
    for (auto& e : entries_)
        if (e->key == key) e->alive = false;
    std::erase_if(entries_, [](auto& e) { return !e->alive; });
}

void Event::raise() {
    if (entries_.empty()) return;
    // Iterating a copy survives changes to entries_. An entry removed meanwhile is skipped through
    // its alive flag; one added waits for the next raise.
    auto snapshot = entries_;
    for (auto& e : snapshot)
        if (e->alive) e->fn();
}

}  // namespace platform
