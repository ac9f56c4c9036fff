/*
 * Adds three rows to the page: a button that loads the Progress scene, a choice of minutes and a
 * switch. The last two each hand over one function that reads the setting and one that writes it,
 * so the values stay with PlayTime and Practice and no copy is kept here.
 */
#include "scenes/progress_rows.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/play_time.h"
#include "app/practice.h"
#include "platform/services/translation.h"

namespace scenes {

void addProgressRows(GrownUpsPage& page) {
    page.addButtonRow("ProgressOpen", platform::N_("What was played, and what is hard"),
                      platform::N_("Progress"),
                      [] { platform::SceneManager::loadSceneAsync(app::scene::Progress); });
    // Whole texts, one for each choice, so that the row follows a change of language on this
    // very page (a label translates when drawn).
    static constexpr std::array<const char*, app::PlayTime::kChoices.size()> kWords{
        platform::N_("No limit"),   platform::N_("10 minutes"), platform::N_("15 minutes"),
        platform::N_("20 minutes"), platform::N_("30 minutes"), platform::N_("45 minutes"),
        platform::N_("60 minutes")};
    // The row deals in positions, not minutes, so kWords and kChoices must keep the same order. A
    // new choice needs its word too, or its place in the array is a null pointer.
    page.addChoiceRow(
        "PlayTimeChoice", platform::N_("Play time each day"),
        std::vector<std::string>(kWords.begin(), kWords.end()),
        [] {
            const auto& c = app::PlayTime::kChoices;
            return static_cast<int>(std::find(c.begin(), c.end(), app::PlayTime::minutes()) -
                                    c.begin());
        },
        [](int i) { app::PlayTime::setMinutes(app::PlayTime::kChoices[i]); });
    page.addSwitchRow(
        "PracticeHard", platform::N_("Practise what was hard this week"),
        [] { return app::Practice::enabled(); }, [](bool on) { app::Practice::setEnabled(on); });
}

}  // namespace scenes
