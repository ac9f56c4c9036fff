/*
 * Delivers named messages to the handlers registered under that name, at once or after a delay in
 * engine time. Both the handler table and the queue of delayed messages are static, so they are
 * shared by the whole process until reset. Delayed messages leave the queue only when deliverDue
 * is called with a late enough time; nextDue tells the caller when that will be.
 */
#include "platform/core/bus.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

struct Registration {
    MessageHandler handler;
    // Cleared on removal, so that a delivery already under way, which holds its own reference,
    // skips this handler.
    bool alive = true;
};

struct Pending {
    double due;
    Message message;
};

// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::vector<std::shared_ptr<Registration>>, std::less<>>& table() {
    static std::map<std::string, std::vector<std::shared_ptr<Registration>>, std::less<>> t;
    return t;
}
std::vector<Pending>& pending() {
    static std::vector<Pending> p;
    return p;
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

void deliver(const Message& m) {
    Log::trace("msg " + m.name + " " + describe(m.data));
    auto it = table().find(m.name);
    if (it == table().end()) return;
    // Handlers may add or remove listeners while this loop runs: the copy keeps the iteration
    // valid, and a handler added now first hears the next message.
    auto snapshot = it->second;  // handlers registered at this moment
    for (auto& r : snapshot)
        if (r->alive) r->handler(m);
}

}  // namespace

// No conversion between types: a message holding the float 2.5 gives 0 here, as does one without
// data.
int Message::asInt() const {
    return std::holds_alternative<int>(data) ? std::get<int>(data) : 0;
}
float Message::asFloat() const {
    return std::holds_alternative<float>(data) ? std::get<float>(data) : 0.f;
}
bool Message::asBool() const {
    return std::holds_alternative<bool>(data) ? std::get<bool>(data) : false;
}
Vec3 Message::asVec3() const {
    return std::holds_alternative<Vec3>(data) ? std::get<Vec3>(data) : Vec3{};
}
std::string Message::asString() const {
    return std::holds_alternative<std::string>(data) ? std::get<std::string>(data) : "";
}

std::string describe(const MessageData& d) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(int i) const { return "int " + std::to_string(i); }
        std::string operator()(float f) const { return "float " + number(f); }
        std::string operator()(bool b) const {
            return std::string("bool ") + (b ? "true" : "false");
        }
        std::string operator()(Vec3 v) const {
            return "vec3 " + number(v.x) + " " + number(v.y) + " " + number(v.z);
        }
        std::string operator()(const std::string& s) const { return "string " + s; }
    };
    return std::visit(V{}, d);
}

void Bus::send(Component* sender, std::string_view name, MessageData data, float delay) {
    Message m{sender, std::string(name), std::move(data)};
    // Without an engine there is no clock to wait on, so even a delayed message goes out now.
    if (delay > 0 && Engine::current()) {
        pending().push_back({Engine::current()->time() + delay, std::move(m)});
        return;
    }
    deliver(m);
}

void Bus::addListener(std::string_view name, MessageHandler handler, bool) {
    auto& list = table()[std::string(name)];
    for (auto& r : list)
        if (r->alive && r->handler.key() == handler.key()) return;  // already registered
    list.push_back(std::make_shared<Registration>(Registration{std::move(handler)}));
}

void Bus::removeListener(std::string_view name, const MessageHandler& handler, bool) {
    auto it = table().find(name);
    if (it == table().end()) return;
    auto& list = it->second;
    // Erasing alone would not reach the copy a running deliver holds; the flag does.
    for (auto& r : list)
        if (r->handler.key() == handler.key()) r->alive = false;
    std::erase_if(list, [](auto& r) { return !r->alive; });
}

int Bus::listenerCount(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? 0 : static_cast<int>(it->second.size());
}

void Bus::deliverDue(double now) {
    auto& p = pending();
    if (p.empty()) return;
    // Due messages are taken out first, since a handler may send another delayed one and grow the
    // queue. They go out in sending order, not by due time.
    std::vector<Pending> due;
    for (auto it = p.begin(); it != p.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = p.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) deliver(d.message);
}

double Bus::nextDue() {
    double at = std::numeric_limits<double>::infinity();
    // Takes off the same 1e-9 that deliverDue allows, so waking at this time finds the message
    // due. Infinity means nothing is queued.
    for (auto& d : pending()) at = std::min(at, d.due - 1e-9);
    return at;
}

void Bus::reset() {
    for (auto& [_, list] : table())
        for (auto& r : list) r->alive = false;
    table().clear();
    pending().clear();
}

}  // namespace platform
