// One language's translations, read straight from a compiled gettext catalogue (.mo). We read
// the file ourselves instead of asking libc's gettext, so no process locale is set (numbers
// stay in the C locale), a language works without its system locale, and a switch of language
// takes effect at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/plural_rule.h"

namespace platform {

class Catalogue {
  public:
    // Reads a .mo file (either byte order). False, with the catalogue left empty, for a file
    // that is missing, too large or damaged.
    bool load(const std::filesystem::path& file);
    bool parse(std::string_view bytes);

    // The translation of msgid (in msgctxt `context` when not empty); null when there is none.
    const std::string* find(std::string_view msgid, std::string_view context = {}) const;
    // ngettext: the form of the count n, or the English choice when there is no entry.
    std::string plural(std::string_view singular, std::string_view pluralForm, unsigned long n,
                       std::string_view context = {}) const;

    // A value of the header entry ("Language", "Plural-Forms"); empty when absent.
    std::string header(std::string_view field) const;
    size_t size() const { return entries_.size(); }
    // The msgids without a context, and every translated form (the font must draw them all).
    std::vector<std::string> msgids() const;
    std::vector<std::string> texts() const;
    const PluralRule& rule() const { return rule_; }

  private:
    static std::string key(std::string_view msgid, std::string_view context);
    // msgctxt + "\x04" + msgid -> the translated forms (one, or one per plural form).
    std::unordered_map<std::string, std::vector<std::string>> entries_;
    std::string header_;
    PluralRule rule_;
};

}  // namespace platform
