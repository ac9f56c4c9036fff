// A list of callbacks that can be added and removed at run time by identity, as the inspector's
// "On Click ()" list would be. Invoking calls every listener present when it starts, once, in
// the order added; a listener removed during the call is skipped.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handler.h"

namespace platform {

template <class... Args>
class Listeners {
  public:
    // Adding the same key twice keeps the first entry.
    void addListener(HandlerKey key, std::function<void(Args...)> fn) {
        for (auto& e : entries_)
            if (e->alive && e->key == key) return;
        entries_.push_back(std::make_shared<Entry>(Entry{key, std::move(fn), true}));
    }
    template <class T>
    void addListener(T* instance, void (T::*method)(Args...)) {
        addListener(HandlerKey(instance, method),
                    [instance, method](Args... a) { (instance->*method)(a...); });
    }
    void removeListener(const HandlerKey& key) {
        std::erase_if(entries_, [&](auto& e) {
            if (!(e->key == key)) return false;
            e->alive = false;
            return true;
        });
    }
    template <class T>
    void removeListener(T* instance, void (T::*method)(Args...)) {
        removeListener(HandlerKey(instance, method));
    }
    void removeAllListeners() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    void invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive) e->fn(args...);
    }

  private:
    struct Entry {
        HandlerKey key;
        std::function<void(Args...)> fn;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform
