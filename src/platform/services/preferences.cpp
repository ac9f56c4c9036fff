/*
 * Serves reads and writes of text values from one StoreFile, shared by the methods and created on
 * first use; unloading it, on reload or reset, makes the next access read the file again.
 */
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
    if (!v) return {};
    if (const auto* n = std::get_if<long long>(v)) return std::to_string(*n);  // 7 means "7"
    return std::get<std::string>(*v);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    store().set(key, std::string(value));
}

bool Preferences::hasKey(std::string_view key) {
    // Tells a stored empty string from a missing key, which getString cannot.
    return store().find(key) != nullptr;
}

void Preferences::deleteKey(std::string_view key) {
    store().erase(key);
}

void Preferences::reload() {
    (void)registered;
    store().unload();
}

}  // namespace platform
