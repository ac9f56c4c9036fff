#include "scenes/progress_rows.h"

#include <algorithm>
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
    std::vector<std::string> words;
    for (int m : app::PlayTime::kChoices)
        words.push_back(m == 0 ? std::string("No limit") : std::to_string(m) + " minutes");
    page.addChoiceRow(
        "PlayTimeChoice", "Play time each day", words,
        [] {
            const auto& c = app::PlayTime::kChoices;
            return static_cast<int>(std::find(c.begin(), c.end(), app::PlayTime::minutes()) -
                                    c.begin());
        },
        [](int i) { app::PlayTime::setMinutes(app::PlayTime::kChoices[i]); });
    page.addSwitchRow(
        "PracticeHard", "Practise what was hard this week", [] { return app::Practice::enabled(); },
        [](bool on) { app::Practice::setEnabled(on); });
}

}  // namespace scenes
