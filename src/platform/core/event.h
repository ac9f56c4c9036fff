// A class-level event: a list of callbacks without arguments. Subscribing twice with the same
// (instance, method) keeps one entry; raising an empty event does nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handler.h"

namespace platform {

class Event {
  public:
    template <class T>
    void subscribe(T* instance, void (T::*method)()) {
        add(HandlerKey(instance, method), [instance, method] { (instance->*method)(); });
    }
    template <class T>
    void unsubscribe(T* instance, void (T::*method)()) {
        remove(HandlerKey(instance, method));
    }
    void subscribe(HandlerKey key, std::function<void()> fn) { add(key, std::move(fn)); }
    void unsubscribe(const HandlerKey& key) { remove(key); }

    void raise();
    bool hasSubscribers() const { return !entries_.empty(); }
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        HandlerKey key;
        std::function<void()> fn;
        bool alive = true;
    };
    void add(HandlerKey key, std::function<void()> fn);
    void remove(const HandlerKey& key);
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform
