/*
 * Chooses the game's language, loads its catalogue and answers text lookups from one shared state.
 * Locale names from settings or the environment are reduced to a shipped code by pick(), and
 * atStart() only returns such a code: use() does the switch. It settles the catalogue first, then
 * updates the state, and only then tells the engine and the listeners. Lookups that find no entry
 * give back the msgid, which is how English works with an empty catalogue.
 */
#include "platform/services/translation.h"

#include <cstdlib>

#include "platform/core/assets.h"
#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/catalogue.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "littleparrot";

struct State {
    std::string current = "en";
    Catalogue catalogue;
    fs::path localeDir;
    Event changed;
    unsigned generation = 0;
};

// Built on the first call, so static initializers in other files can already use it.
State& state() {
    static State s;
    return s;
}

// Puts the language back to English and clears the event; localeDir and generation keep their
// values.
const bool kReset = ClassState::onReset([] {
    State& s = state();
    s.current = "en";
    s.catalogue = Catalogue();
    s.changed.clear();
});

bool isCLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
}

// An empty variable counts as unset, so LC_ALL="" lets LC_MESSAGES decide.
const char* nonEmpty(const Translation::GetEnv& getenv, const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

const std::vector<Translation::Language>& Translation::languages() {
    static const std::vector<Language> kLanguages = {
        {"en", "English"}, {"es", "Español"},  {"fr", "Français"},
        {"de", "Deutsch"}, {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
    };
    return kLanguages;
}

// Tries the whole name before the bare language, matching case exactly. "fr_CA.UTF-8" is cut to
// "fr_CA", matches no code, and then its base "fr" does.
std::string Translation::pick(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Empty, not "en", so that callers go on to their next source.
    if (locale.empty() || isCLocale(locale)) return {};
    const std::string_view base = locale.substr(0, locale.find('_'));
    for (auto& l : languages())
        if (l.code == locale) return l.code;
    // European Portuguese reads the Brazilian catalogue until it has its own.
    if (base == "pt") return "pt_BR";
    for (auto& l : languages())
        if (l.code == base) return l.code;
    return {};
}

std::string Translation::fromEnvironment(const GetEnv& getenv) {
    // The first variable that is set decides alone: with LC_ALL=ja_JP and LANG=de_DE, LANG is not
    // looked at and, without LANGUAGE, the result is English.
    const char* messages = nonEmpty(getenv, "LC_ALL");
    if (!messages) messages = nonEmpty(getenv, "LC_MESSAGES");
    if (!messages) messages = nonEmpty(getenv, "LANG");
    // gettext ignores LANGUAGE while the messages locale is C (or not set at all).
    const char* list = nonEmpty(getenv, "LANGUAGE");
    if (list && messages && !isCLocale(messages)) {
        std::string_view rest(list);
        // Takes the first entry the game has: "ja:fr_CA:de" skips ja and returns "fr". Empty
        // entries are skipped as well.
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            std::string found = pick(rest.substr(0, colon));
            if (!found.empty()) return found;
            // Needed to end the loop: npos + 1 wraps to 0, which would remove nothing from the
            // last entry.
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    if (messages) {
        std::string found = pick(messages);
        if (!found.empty()) return found;
    }
    return "en";
}

std::string Translation::atStart(std::string_view setting, std::string_view saved,
                                 const GetEnv& getenv) {
    for (auto chosen : {setting, saved}) {
        std::string found = pick(chosen);
        if (!found.empty()) return found;
        // An unset source is passed over quietly; only a name that was given and not found is
        // logged.
        if (!chosen.empty()) Log::warning("no language " + std::string(chosen) + " here");
    }
    return fromEnvironment(getenv);
}

std::string Translation::use(std::string_view language) {
    State& s = state();
    std::string code = pick(language);
    if (code.empty()) {
        Log::warning("no language " + std::string(language) + ", speaking English");
        code = "en";
    }
    // Loaded apart from the catalogue in use, and replaced by a blank one when loading fails, so
    // no half-read entries are kept.
    Catalogue next;
    if (code != "en") {
        const fs::path file = localeDir() / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
        if (!next.load(file)) {
            Log::warning("cannot read the " + code + " catalogue, speaking English");
            code = "en";
            next = Catalogue();
        }
    }
    // Only English to English stops here. Choosing another current language again reloads its file
    // and announces it, so a new localeDir takes effect.
    if (code == s.current && code == "en") return code;
    s.current = code;
    s.catalogue = std::move(next);
    ++s.generation;
    Log::info("language " + code);
    if (auto* engine = Engine::current()) engine->touch();
    // Raised last, so listeners that ask for text already get the new language.
    s.changed.raise();
    return code;
}

const std::string& Translation::current() {
    return state().current;
}

fs::path Translation::localeDir() {
    State& s = state();
    // A folder given to setLocaleDir() wins over every search below, the environment variable
    // included.
    if (!s.localeDir.empty()) return s.localeDir;
    std::error_code ec;
    if (const char* env = std::getenv("LP_LOCALE_DIR"); env && *env) return env;
    const fs::path dir = Assets::programDir();
    if (!dir.empty()) {
        // Passing ec keeps a folder that cannot be examined from throwing; the search just moves
        // on to the next.
        for (auto candidate : {dir / "locale", (dir / LP_INSTALLED_LOCALE_DIR).lexically_normal()})
            if (fs::is_directory(candidate, ec)) return candidate;
    }
#ifdef LP_BUILD_LOCALE_DIR
    return LP_BUILD_LOCALE_DIR;
#else
    return "locale";
#endif
}

void Translation::setLocaleDir(fs::path dir) {
    state().localeDir = std::move(dir);
}

std::string Translation::text(std::string_view msgid, std::string_view context) {
    // Returns a copy, so the text stays valid after a later switch of language.
    if (const std::string* found = state().catalogue.find(msgid, context)) return *found;
    return std::string(msgid);
}

std::string Translation::plural(std::string_view singular, std::string_view pluralForm,
                                unsigned long n, std::string_view context) {
    return state().catalogue.plural(singular, pluralForm, n, context);
}

const Catalogue& Translation::catalogue() {
    return state().catalogue;
}

bool Translation::has(std::string_view msgid, std::string_view context) {
    return state().current == "en" || state().catalogue.find(msgid, context) != nullptr;
}

std::string Translation::voiceFolder() {
    const std::string& code = state().current;
    // For example "audio/pt_BR/", using the catalogue's code as the folder name.
    return code == "en" ? "audio/" : "audio/" + code + "/";
}

Event& Translation::changed() {
    return state().changed;
}

unsigned Translation::generation() {
    return state().generation;
}

std::string trn(std::string_view singular, std::string_view pluralForm, unsigned long n) {
    std::string out = Translation::plural(singular, pluralForm, n);
    const std::string count = std::to_string(n);
    // Replaces each "%d", so "%d of %d" with 12 becomes "12 of 12". The loop ends because the
    // digits put in cannot form a new "%d".
    for (size_t at; (at = out.find("%d")) != std::string::npos;) out.replace(at, 2, count);
    return out;
}

std::string trs(std::string_view msgid, std::string_view value) {
    std::string out = Translation::text(msgid);
    // A translation without "%s" is returned as it is, and the value does not appear.
    if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace platform
