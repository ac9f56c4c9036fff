/*
 * Maps each failing address to its backoff and the game time at which its pause ends. A failure
 * adds or extends an entry, a success erases it, and asking for the remaining time changes
 * nothing. The reset hook empties the map, because the stored times belong to one engine's clock.
 */
#include "platform/services/address_backoff.h"

#include <map>
#include <string>

#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/services/retry_backoff.h"

namespace platform {
namespace {

struct Waiting {
    RetryBackoff backoff{};
    double until = 0;  // game time
};

// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, Waiting, std::less<>>& addresses() {
    static std::map<std::string, Waiting, std::less<>> a;
    return a;
}

const bool registered = ClassState::onReset([] { addresses().clear(); });

double now() {
    Engine* engine = Engine::current();
    return engine ? engine->time() : 0;
}

}  // namespace

double AddressBackoff::remaining(std::string_view address) {
    (void)registered;
    auto it = addresses().find(address);
    if (it == addresses().end()) return 0;
    // With a failure at time 10 and a pause of 2, until is 12: at 11.5 this leaves 0.5, and at 13
    // the negative rest becomes 0.
    double left = it->second.until - now();
    return left > 0 ? left : 0;
}

double AddressBackoff::failed(std::string_view address) {
    auto it = addresses().find(address);
    if (it == addresses().end()) it = addresses().try_emplace(std::string(address)).first;
    double pause = it->second.backoff.failed();
    it->second.until = now() + pause;
    return pause;
}

void AddressBackoff::succeeded(std::string_view address) {
    // Erasing the entry also drops its grown backoff.
    if (auto it = addresses().find(address); it != addresses().end()) addresses().erase(it);
}

}  // namespace platform
