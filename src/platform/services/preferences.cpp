#include "platform/services/preferences.h"

#include "platform/core/class_state.h"
#include "platform/services/store_file.h"

namespace platform {
namespace {

StoreFile& store() {
    static StoreFile s("prefs.json");
    return s;
}

// Each engine (each test, each run) reads the file afresh.
const bool registered = ClassState::onReset([] { store().unload(); });

}  // namespace

std::string Preferences::getString(std::string_view key) {
    const auto* v = store().find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

void Preferences::setString(std::string_view key, std::string_view value) {
    store().set(key, std::string(value));
}

bool Preferences::hasKey(std::string_view key) {
    const auto* v = store().find(key);
    return v && std::holds_alternative<std::string>(*v);
}

void Preferences::deleteKey(std::string_view key) {
    store().erase(key);
}

void Preferences::reload() {
    (void)registered;
    store().unload();
}

}  // namespace platform
