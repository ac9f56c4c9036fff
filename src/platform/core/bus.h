// The message bus: named messages with one small value, delivered synchronously.
//
// send() with delay 0 delivers before it returns, to every handler registered for the name at
// that moment; a handler may send again, and nested sends are delivered at once too. Adding and
// removing listeners take effect immediately; a listener removed during a delivery is not called
// later in that delivery. Handlers compare by (instance, method). A message nobody hears is
// dropped. Positive delays are delivered on the first frame at which that much game time passed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/handler.h"
#include "platform/core/math.h"

namespace platform {

class Component;

using MessageData = std::variant<std::monostate, int, float, bool, Vec3, std::string>;

struct Message {
    Component* sender = nullptr;
    std::string name;
    MessageData data;

    int asInt() const;             // 0 unless the data is an int
    float asFloat() const;         // 0 unless the data is a float
    bool asBool() const;           // false unless the data is a bool
    Vec3 asVec3() const;           // zero unless the data is a position
    std::string asString() const;  // empty unless the data is a string
};

// Text form used by the trace: "none", "int 1", "float 1", "bool true", "vec3 1 2 0", "string X".
std::string describe(const MessageData& data);

class MessageHandler {
  public:
    template <class T>
    static MessageHandler of(T* instance, void (T::*method)(const Message&)) {
        MessageHandler h;
        h.key_ = HandlerKey(instance, method);
        h.fn_ = [instance, method](const Message& m) { (instance->*method)(m); };
        return h;
    }
    static MessageHandler owned(const void* owner, std::function<void(const Message&)> fn,
                                int tag = 0) {
        MessageHandler h;
        h.key_ = HandlerKey::owned(owner, tag);
        h.fn_ = std::move(fn);
        return h;
    }
    const HandlerKey& key() const { return key_; }
    void operator()(const Message& m) const { fn_(m); }

  private:
    HandlerKey key_;
    std::function<void(const Message&)> fn_;
};

class Bus {
  public:
    static void send(Component* sender, std::string_view name, MessageData data = {},
                     float delay = 0);
    static void addListener(std::string_view name, MessageHandler handler, bool immediate = true);
    static void removeListener(std::string_view name, const MessageHandler& handler,
                               bool immediate = true);
    static int listenerCount(std::string_view name);

    // Engine hooks: deliver delayed messages that are due; forget everything.
    static void deliverDue(double now);
    // The game time the earliest delayed message is due (infinity when none waits).
    static double nextDue();
    static void reset();
};

}  // namespace platform
