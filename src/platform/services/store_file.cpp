#include "platform/services/store_file.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include "platform/core/log.h"
#include "platform/services/data_folder.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Renames a damaged file to name.damaged-<n> (the first free n) so it is kept for a look later.
void setAside(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (!ec) {
            Log::warning(file.filename().string() + " is damaged; kept as " +
                         aside.filename().string() + ", starting empty");
            return;
        }
        break;
    }
    Log::warning(file.filename().string() +
                 " is damaged and could not be set aside, starting empty");
}

}  // namespace

void StoreFile::ensureLoaded() {
    fs::path folder = DataFolder::path();
    if (loaded_ && folder == loadedFrom_) return;
    loaded_ = true;
    loadedFrom_ = folder;
    values_.clear();

    auto text = DataFolder::readText(fileName_);
    if (!text) return;  // first run
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        setAside(folder / fileName_);
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (v.is_number_integer()) {
            values_[key] = v.get<long long>();
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        }
        // Anything else was not written by us; leaving it out keeps the rest usable.
    }
}

void StoreFile::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, v] : values_) {
        if (auto* i = std::get_if<long long>(&v)) {
            doc[key] = *i;
        } else {
            doc[key] = std::get<std::string>(v);
        }
    }
    // Replace invalid UTF-8 rather than throw: a bad string must not lose the whole save.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    DataFolder::writeText(fileName_, text);
}

const StoreFile::Value* StoreFile::find(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void StoreFile::set(std::string_view key, Value value) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::move(value));
    save();
}

bool StoreFile::erase(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    save();
    return true;
}

}  // namespace platform
