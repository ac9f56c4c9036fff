#include "platform/services/save_store.h"

#include <limits>

#include "platform/core/class_state.h"
#include "platform/services/store_file.h"

namespace platform {
namespace {

StoreFile& store() {
    static StoreFile s("saves.json");
    return s;
}

// Each engine (each test, each run) reads the file afresh.
const bool registered = ClassState::onReset([] { store().unload(); });

}  // namespace

int SaveStore::getInt(std::string_view key, int defaultValue) {
    const auto* v = store().find(key);
    const auto* i = v ? std::get_if<long long>(v) : nullptr;
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*i);
}

void SaveStore::setInt(std::string_view key, int value) {
    store().set(key, static_cast<long long>(value));
}

bool SaveStore::hasKey(std::string_view key) {
    const auto* v = store().find(key);
    return v && std::holds_alternative<long long>(*v);
}

void SaveStore::deleteKey(std::string_view key) {
    store().erase(key);
}

void SaveStore::reload() {
    (void)registered;
    store().unload();
}

}  // namespace platform
