/*
 * Switches the two panels, exports the progress record to a dated file and erases it on request.
 * Both file actions prefer the live ProgressRecorder and fall back to the file on disk when there
 * is none. A save reports its result on the screen through say(), while forgetting loads the
 * current scene again. The scene objects are plain pointers that may be null, and a missing one is
 * skipped.
 */
#include "ui/progress_page.h"

#include <cstdlib>
#include <utility>

#include "platform/core/calendar.h"
#include "platform/core/log.h"
#include "platform/media/image.h"
#include "platform/services/data_folder.h"
#include "platform/services/translation.h"
#include "progress/progress_export.h"
#include "progress/progress_recorder.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// Asks the live recorder for its path first, so that saving and forgetting work on the file it
// really uses; the default name in the data folder serves only without a recorder.
fs::path recordFile() {
    if (auto* recorder = progress::ProgressRecorder::get()) return recorder->file();
    return platform::DataFolder::path() / progress::ProgressStore::kFileName;
}

// "~/Documents/little-parrot-progress-2026-12-25.csv": the home folder as grown-ups know it.
std::string shown(const fs::path& p) {
    const char* home = std::getenv("HOME");
    const std::string text = p.string();
    // An empty HOME must be skipped as well as a missing one: its prefix would be just "/", and
    // every absolute path would seem to lie in the home folder.
    if (home && *home) {
        const std::string h = fs::path(home).string();
        // The slash belongs to the test, so that with HOME "/home/kid" a path in "/home/kids"
        // stays whole. It is not cut off: "/home/kid/Documents/a.csv" becomes "~/Documents/a.csv".
        if (text.rfind(h + "/", 0) == 0) return "~" + text.substr(h.size());
    }
    return text;
}

}  // namespace

void ProgressPage::onStart() {
    showOverview();
    cancelForget();
}

void ProgressPage::showOverview() {
    if (overview) overview->setActive(true);
    if (details) details->setActive(false);
    markTabs(true);
}

void ProgressPage::showDetails() {
    if (overview) overview->setActive(false);
    if (details) details->setActive(true);
    markTabs(false);
}

void ProgressPage::markTabs(bool overviewShown) {
    constexpr platform::Color kShown = platform::Color::rgb(60, 125, 210);
    constexpr platform::Color kOther = platform::Color::rgb(150, 190, 240);
    // Inside the loop "shown" is the flag of each pair and hides the helper function of that name.
    for (auto [tab, shown] : {std::pair{overviewTab, overviewShown}, {detailsTab, !overviewShown}})
        if (tab)
            if (auto* image = tab->get<platform::Image>()) {
                image->color = shown ? kShown : kOther;
                tab->touch();
            }
}

void ProgressPage::say(const std::string& text) {
    if (!status) return;
    status->text = text;
    status->translate = false;  // already in the chosen language
    status->object().touch();
}

bool ProgressPage::saveAsFile() {
    // Has to come before the export, so that what the recorder still holds is in the file that is
    // read.
    if (auto* recorder = progress::ProgressRecorder::get()) recorder->flush();
    std::string error;
    const fs::path target = progress::ProgressExport::saveDated(
        recordFile(), progress::ProgressExport::documentsFolder(),
        platform::Calendar::now().localDate(), &error);
    // An empty path is how a failed export is told; the reason is then in error.
    if (target.empty()) {
        platform::Log::warning("progress: could not save the file: " + error);
        // TRANSLATORS: %s is the reason, as the system gives it (in English).
        say(platform::trs("The file could not be saved (%s).", error));
        return false;
    }
    platform::Log::info("progress saved as " + target.string());
    // TRANSLATORS: %s is where the file now is, "~/Documents/little-parrot-progress-....csv".
    say(platform::trs("Saved as %s", shown(target)));
    return true;
}

void ProgressPage::askForget() {
    if (confirmForget) confirmForget->setActive(true);
}

void ProgressPage::cancelForget() {
    if (confirmForget) confirmForget->setActive(false);
}

void ProgressPage::forget() {
    cancelForget();
    bool gone;
    if (auto* recorder = progress::ProgressRecorder::get())
        gone = recorder->forgetAll();
    else
        gone = progress::ProgressStore::forget(recordFile());
    platform::Log::info(gone ? "progress forgotten" : "progress: some files could not be removed");
    // Built again from the (now empty) record.
    engine().loadScene(engine().currentSceneName());
}

void ProgressPage::back() {
    engine().loadScene(backScene);
}

}  // namespace ui
