// The grown-ups' Progress screen's controls: its two pages (time and answers, where it is
// hard), saving the record as a CSV file in the documents folder, and forgetting all of it
// after a confirmation. The screen's builder lays everything out from the record; this only
// acts on taps.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/media/text.h"

namespace ui {

class ProgressPage : public platform::Behaviour<ProgressPage> {
  public:
    // Set by the builder.
    platform::SceneObject* overview = nullptr;
    platform::SceneObject* details = nullptr;
    platform::SceneObject* confirmForget = nullptr;
    // The two tabs; the one of the page shown is drawn darker.
    platform::SceneObject* overviewTab = nullptr;
    platform::SceneObject* detailsTab = nullptr;
    platform::Text* status = nullptr;
    std::string backScene = "GrownUpSettings";  // the gated page it was opened from

    void showOverview();
    void showDetails();
    // Writes the CSV under a new dated name and says where; false (and says so) on failure.
    bool saveAsFile();
    void askForget();
    void cancelForget();
    // The database and its journal files go; the screen opens again, empty.
    void forget();
    void back();

  protected:
    void onStart() override;

  private:
    void say(const std::string& text);
    void markTabs(bool overviewShown);
};

}  // namespace ui
