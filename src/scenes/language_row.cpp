/*
 * Fills a choice row from Translation's language list. The row works in indexes, so one callback
 * finds the index of the current language code and the other turns a chosen index back into a
 * code.
 */
#include "scenes/language_row.h"

#include "platform/services/preferences.h"
#include "platform/services/translation.h"

namespace scenes {

using platform::Translation;

void addLanguageRow(GrownUpsPage& page) {
    std::vector<std::string> names;
    for (auto& language : Translation::languages()) names.push_back(language.name);
    // Each language's name is written in that language, whichever one is chosen.
    auto& shown = page.addChoiceRow(
        "Language", platform::N_("Language"), std::move(names),
        [] {
            const auto& all = Translation::languages();
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].code == Translation::current()) return static_cast<int>(i);
            // A current code that is not in the list shows the first language.
            return 0;
        },
        [](int index) {
            const auto& all = Translation::languages();
            if (index < 0 || index >= static_cast<int>(all.size())) return;
            // What use() returns is saved, not the code asked for.
            const std::string code = Translation::use(all[static_cast<size_t>(index)].code);
            platform::Preferences::setString("lang", code);
        });
    shown.translate = false;
}

}  // namespace scenes
