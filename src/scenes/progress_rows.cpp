#include "scenes/progress_rows.h"

#include "app/messages.h"

namespace scenes {

void addProgressRows(GrownUpsPage& page) {
    page.addButtonRow("ProgressOpen", "What was played, and what is hard", "Progress",
                      [] { platform::SceneManager::loadSceneAsync(app::scene::Progress); });
}

}  // namespace scenes
