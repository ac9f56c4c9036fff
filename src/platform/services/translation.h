// The language the game speaks and writes: which one is chosen (a grown-up's saved pick,
// `--set lang=xx`, or the desktop's locale variables, in gettext's order), the catalogue that
// translates its texts, and the folder its voice clips come from. English is the source
// language: its texts are the msgids and it needs no catalogue.
//
// Labels translate their text when drawn, so a change of language shows at once; `changed`
// tells the rest (the voice asks a prompt again).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

namespace platform {

class Catalogue;

class Translation {
  public:
    struct Language {
        std::string code;  // "de", "pt_BR": the catalogue's name under share/locale
        std::string name;  // in its own language: "Deutsch"
    };
    static const std::vector<Language>& languages();  // English first

    // The shipped language for a locale name ("pt_PT.UTF-8@euro" -> "pt_BR", "de_AT" -> "de");
    // empty for a language the game lacks.
    static std::string pick(std::string_view locale);
    // LANGUAGE (a colon list), then LC_ALL, LC_MESSAGES, LANG, as gettext reads them (LANGUAGE
    // counts only when the messages locale is not C); English when none names a language we have.
    using GetEnv = std::function<const char*(const char*)>;
    static std::string fromEnvironment(const GetEnv& getenv);
    // At start: `--set lang=xx` (the setting), then the grown-up's saved choice, then the
    // environment.
    static std::string atStart(std::string_view setting, std::string_view saved,
                               const GetEnv& getenv);

    // Switches language (a code from languages(), or any locale name pick() knows). A language
    // whose catalogue cannot be read falls back to English. Returns the code now in use.
    static std::string use(std::string_view language);
    static const std::string& current();  // "en" until use() is called

    // Where the catalogues are: LP_LOCALE_DIR, "locale" beside the program (a build), the
    // installed share/locale found from the program, then the build's own folder.
    static std::filesystem::path localeDir();
    static void setLocaleDir(std::filesystem::path dir);  // tests

    static std::string text(std::string_view msgid, std::string_view context = {});
    static std::string plural(std::string_view singular, std::string_view pluralForm,
                              unsigned long n, std::string_view context = {});
    static const Catalogue& catalogue();  // the current language's (empty in English)
    // Whether the current catalogue has an entry (always true in English).
    static bool has(std::string_view msgid, std::string_view context = {});

    // The folder of the current language's voice clips: "audio/" for English, "audio/de/" ...
    static std::string voiceFolder();

    static Event& changed();
    static unsigned generation();  // bumped by every switch
};

// The call sites that xgettext reads (po/update-po.sh): tr, trn, trc, trs translate at once; N_
// only marks a text that a label translates when it is drawn.
inline std::string tr(std::string_view msgid) {
    return Translation::text(msgid);
}
inline std::string trc(std::string_view context, std::string_view msgid) {
    return Translation::text(msgid, context);
}
// ngettext, with "%d" in the chosen form replaced by n.
std::string trn(std::string_view singular, std::string_view pluralForm, unsigned long n);
// A sentence with one "%s" in it, translated, the value put in its place (once: a value that
// holds "%s" itself stays as it is).
std::string trs(std::string_view msgid, std::string_view value);
constexpr const char* N_(const char* msgid) {
    return msgid;
}

}  // namespace platform
