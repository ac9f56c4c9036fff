#include "platform/services/store_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/cache_budget.h"
#include "platform/services/damaged_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Keeps a damaged file for a look later (see DamagedFile). False when it could not be moved.
bool setAside(const fs::path& file, const std::string& why) {
    if (auto aside = DamagedFile::setAside(file)) {
        Log::warning(file.filename().string() + " is damaged (" + why + "); kept as " +
                     aside->filename().string() + ", starting empty");
        return true;
    }
    Log::warning(file.filename().string() + " is damaged (" + why +
                 ") and could not be set aside; playing with defaults, saving nothing");
    return false;
}

// A whole number, also when written as 2.0 or 2e0: what a hand edit or another JSON writer
// means by it. Only values a double holds exactly.
bool wholeNumber(const nlohmann::json& v, long long& out) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX) return false;
        out = v.get<long long>();
        return true;
    }
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) return false;
    out = static_cast<long long>(d);
    return true;
}

// A number too large for any reader (1e400) stops every JSON parser at that point, which
// would set the whole file aside for one bad value. Such numbers become null here, outside
// strings only, so that one value reads as not set and the rest of the file is kept.
std::string withoutOverflowingNumbers(const std::string& text) {
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = text.find_first_not_of("+-.0123456789eE", i);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(i, end - i);
        errno = 0;
        char* stop = nullptr;
        double v = std::strtod(token.c_str(), &stop);
        bool overflow = stop == token.c_str() + token.size() &&
                        (!std::isfinite(v) || errno == ERANGE) && std::fabs(v) > 1;
        out += overflow ? "null" : token;
        i = end;
    }
    return out;
}

}  // namespace

void StoreFile::ensureLoaded() {
    fs::path folder = DataFolder::path();
    if (loaded_ && folder == loadedFrom_) return;
    loaded_ = true;
    loadedFrom_ = folder;
    values_.clear();
    foreign_.clear();
    reported_.clear();
    keepOffDisk_ = false;

    using S = FileContents::Status;
    FileContents file = DataFolder::read(fileName_, kMaxBytes);
    switch (file.status) {
        case S::Missing:
            return;  // first run
        case S::Unreadable:
            Log::warning(fileName_ + " cannot be read (" + file.problem +
                         "); left as it is, playing with defaults and saving nothing this run");
            keepOffDisk_ = true;
            return;
        case S::NotAFile:
        case S::TooLarge:
            keepOffDisk_ = !setAside(folder / fileName_, file.problem);
            return;
        case S::Ok:
            parse(file.data);
            return;
    }
}

void StoreFile::parse(const std::string& raw) {
    const std::string text = withoutOverflowingNumbers(raw);
    // The bounded reader first: nlohmann's own tree recurses, so it only sees documents that
    // are known to be shallow.
    std::string error;
    auto checked = JsonValue::parse(text, &error);
    if (!checked || !checked->isObject()) {
        keepOffDisk_ = !setAside(loadedFrom_ / fileName_, checked ? "not an object" : error);
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        keepOffDisk_ = !setAside(loadedFrom_ / fileName_, "not a JSON object");
        return;
    }
    for (auto& [key, v] : doc.items()) {
        long long whole = 0;
        if (wholeNumber(v, whole)) {
            values_[key] = whole;
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        } else {
            foreign_[key] = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            reportUnusable(key, std::string(v.type_name()) + " " + foreign_[key]);
        }
    }
}

void StoreFile::reportUnusable(std::string_view key, std::string_view what) {
    if (reported_.contains(key)) return;
    reported_.insert(std::string(key));
    std::string shown(what.substr(0, 60));
    Log::warning(fileName_ + ": \"" + std::string(key) + "\" holds " + shown +
                 ", which the game does not use there; read as not set, kept in the file");
}

void StoreFile::save() {
    if (keepOffDisk_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, raw] : foreign_) doc[key] = nlohmann::json::parse(raw, nullptr, false);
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
    // What the child earned comes before any cache: on a full disk the caches make way.
    if (!DataFolder::writeText(fileName_, text) && CacheBudget::makeRoomForSavedState())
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
    if (auto f = foreign_.find(key); f != foreign_.end()) foreign_.erase(f);
    save();
}

bool StoreFile::erase(std::string_view key) {
    ensureLoaded();
    auto it = values_.find(key);
    auto f = foreign_.find(key);
    if (it == values_.end() && f == foreign_.end()) return false;
    if (it != values_.end()) values_.erase(it);
    if (f != foreign_.end()) foreign_.erase(f);
    save();
    return true;
}

}  // namespace platform
