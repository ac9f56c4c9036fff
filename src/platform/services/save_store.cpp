#include "platform/services/save_store.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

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

// The stored number at key: a whole number, also one written as text ("2", as a hand edit
// may leave it); anything else is reported and read as not set.
std::optional<int> stored(std::string_view key) {
    const auto* v = store().find(key);
    if (!v) return std::nullopt;
    long long n = 0;
    if (const auto* i = std::get_if<long long>(v)) {
        n = *i;
    } else {
        const std::string& text = std::get<std::string>(*v);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            store().reportUnusable(key, "the text \"" + text + "\"");
            return std::nullopt;
        }
    }
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        store().reportUnusable(key, std::to_string(n));
        return std::nullopt;
    }
    return static_cast<int>(n);
}

}  // namespace

int SaveStore::getInt(std::string_view key, int defaultValue) {
    return stored(key).value_or(defaultValue);
}

void SaveStore::setInt(std::string_view key, int value) {
    store().set(key, static_cast<long long>(value));
}

bool SaveStore::hasKey(std::string_view key) {
    return stored(key).has_value();
}

void SaveStore::deleteKey(std::string_view key) {
    store().erase(key);
}

void SaveStore::reload() {
    (void)registered;
    store().unload();
}

}  // namespace platform
