/*
 * Answers reads of dotted keys from one shared State: an override if there is one, otherwise the
 * parsed JSON document. Reads go through loaded(), which loads the asset file the first time. The
 * scalar getters take a value's text from textOf and give the caller's fallback when it is missing
 * or does not parse. A failed load leaves an absent root, so the same path then yields the
 * fallbacks.
 */
#include "platform/services/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/services/regular_file.h"

namespace platform {
namespace {

// The shipped file is a few hundred bytes; a megabyte is room for any real one.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

struct State {
    bool loaded = false;
    JsonValue root;
    std::map<std::string, std::string, std::less<>> overrides;
    std::set<std::string, std::less<>> warned;  // keys already reported out of range
};

State& state() {
    static State s;
    return s;
}

State& loaded() {
    State& s = state();
    // load() sets the loaded flag even when it fails, so a missing file is tried and logged once,
    // not at every read.
    if (!s.loaded) Settings::load(Assets::root() / "settings.json");
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "ads.0.weight" steps into member "ads", then item 0, then member "weight". On an array the whole
// part must be a number, so "0x" or an empty part gives an absent value. A member whose own name
// contains a dot cannot be reached.
JsonValue lookup(const JsonValue& root, std::string_view key) {
    JsonValue v = root;
    while (true) {
        size_t dot = key.find('.');
        std::string_view part = key.substr(0, dot);
        if (v.isArray()) {
            size_t index = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            if (ec != std::errc() || end != part.data() + part.size()) return {};
            v = v[index];
        } else {
            v = v[part];
        }
        if (dot == std::string_view::npos || v.type() == JsonValue::Type::Absent) return v;
        key.remove_prefix(dot + 1);
    }
}

// The raw text of a setting, if it has a scalar value.
std::optional<std::string> textOf(std::string_view key) {
    // An override hides whatever the file has, even an object or array. In the file, null, arrays
    // and objects count as not set, but an empty string is a value.
    State& s = loaded();
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    JsonValue v = lookup(s.root, key);
    if (!v.present() || v.isArray() || v.isObject()) return std::nullopt;
    return v.text();
}

std::optional<double> parseNumber(std::string_view text) {
    // from_chars accepts neither leading blanks nor "+", so both are removed first.
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12px" fails; isfinite is needed because from_chars also
    // reads "inf" and "nan".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string shortest(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// A number within [min, max], or the fallback with one warning per key.
double ranged(std::string_view key, double fallback, double min, double max) {
    auto text = textOf(key);
    if (!text) return fallback;
    auto v = parseNumber(*text);
    if (v && *v >= min && *v <= max) return *v;
    // Plain state() is enough, as textOf has already loaded the file. The key stays in warned
    // until a load, a reset or a new override for it.
    State& s = state();
    if (!s.warned.contains(key)) {
        s.warned.insert(std::string(key));
        Log::warning("settings: " + std::string(key) + " = \"" + *text +
                     "\" is not a number from " + shortest(min) + " to " + shortest(max) +
                     ", using " + shortest(fallback));
    }
    return fallback;
}

}  // namespace

bool Settings::load(const std::filesystem::path& path) {
    State& s = state();
    s.loaded = true;
    // Cleared before reading, so a failed load gives the defaults and not the previous file's
    // values.
    s.root = JsonValue();
    s.warned.clear();
    FileContents file = RegularFile::read(path, kMaxSettingsBytes);
    if (!file.ok()) {
        Log::warning("settings: cannot read " + path.string() +
                     (file.problem.empty() ? "" : " (" + file.problem + ")") + ", using defaults");
        return false;
    }
    std::string error;
    auto doc = JsonValue::parse(file.data, &error);
    if (!doc || !doc->isObject()) {
        Log::warning("settings: " + path.string() + " is damaged (" +
                     (doc ? std::string("not an object") : error) + "), using defaults");
        return false;
    }
    s.root = *doc;
    return true;
}

bool Settings::set(std::string_view assignment) {
    // Splits at the first "=", so "a.b=x=y" sets a.b to "x=y". The key is trimmed; the value is
    // kept as written.
    size_t eq = assignment.find('=');
    std::string_view key = eq == std::string_view::npos ? "" : trim(assignment.substr(0, eq));
    if (key.empty()) {
        Log::warning("settings: ignored \"" + std::string(assignment) + "\", expected key=value");
        return false;
    }
    set(key, assignment.substr(eq + 1));
    return true;
}

void Settings::set(std::string_view key, std::string_view value) {
    State& s = loaded();
    // A null in the file counts as known, and a key already overridden is not reported again.
    if (lookup(s.root, key).type() == JsonValue::Type::Absent && !s.overrides.contains(key))
        Log::warning("settings: unknown setting " + std::string(key));
    s.overrides.insert_or_assign(std::string(key), std::string(value));
    s.warned.erase(std::string(key));
}

bool Settings::has(std::string_view key) {
    State& s = loaded();
    return s.overrides.contains(key) || lookup(s.root, key).present();
}

std::string Settings::getString(std::string_view key, std::string_view fallback) {
    auto text = textOf(key);
    return text ? *text : std::string(fallback);
}

int Settings::getInt(std::string_view key, int fallback) {
    auto text = textOf(key);
    auto v = text ? parseNumber(*text) : std::nullopt;
    // Tested before the cast, since converting a double that does not fit an int is undefined. The
    // cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*v);
}

double Settings::getFloat(std::string_view key, double fallback) {
    auto text = textOf(key);
    auto v = text ? parseNumber(*text) : std::nullopt;
    return v ? *v : fallback;
}

int Settings::getInt(std::string_view key, int fallback, int min, int max) {
    // The range is tested before the fraction is dropped: with a maximum of 10, 10.5 gives the
    // fallback and 9.7 gives 9.
    double v = ranged(key, fallback, min, max);
    return static_cast<int>(std::trunc(v));
}

double Settings::getFloat(std::string_view key, double fallback, double min, double max) {
    return ranged(key, fallback, min, max);
}

bool Settings::getBool(std::string_view key, bool fallback) {
    auto text = textOf(key);
    if (!text) return fallback;
    // JSON booleans arrive as "True" and "False", so case has to be levelled. A number written 1.0
    // matches neither list and gives the fallback.
    std::string t(trim(*text));
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true" || t == "1" || t == "yes") return true;
    if (t == "false" || t == "0" || t == "no") return false;
    return fallback;
}

JsonValue Settings::value(std::string_view key) {
    return lookup(loaded().root, key);
}

void Settings::reset() {
    // Assigns into the same static object, so references from state() stay valid while the loaded
    // flag returns to false.
    state() = State{};
}

}  // namespace platform
