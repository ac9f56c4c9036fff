// "Settings for grown-ups": the page behind the parent gate (key "GROWNUPS") where the
// settings a child must not change live, one row each, on as many pages as the window needs.
// The grown-ups' screen opens it once a grown-up has typed a year of birth; its back button
// goes back there.
//
// To add settings: write `void addYourRows(scenes::GrownUpsPage& page)` in your own file and
// header, and call it in buildGrownUpSettings below, one line, in the order the rows should
// read. The page pages itself when the rows outgrow the window.
#include "app/messages.h"
#include "platform/ads/no_banner_here.h"
#include "platform/media/key_role.h"
#include "platform/services/app_info.h"
#include "platform/services/translation.h"
#include "scenes/access_rows.h"
#include "scenes/grown_ups_page.h"
#include "scenes/language_row.h"
#include "scenes/progress_rows.h"
#include "scenes/row_list.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

constexpr int kRowSorting = 100;

void addThisPageRows(GrownUpsPage& page) {
    page.addButtonRow("BackToPlaying", N_("Back to the games"), N_("Play"),
                      [] { SceneManager::loadSceneAsync(app::scene::LevelScreen); });
    // The game's name and number read the same in every language.
    page.addTextRow("VersionValue", N_("Version"),
                    AppInfo::productName() + " " + AppInfo::version())
        .translate = false;
}

}  // namespace

void buildGrownUpSettings(Engine& e) {
    makeBackground(e, "images/backgrounds/level");
    // The page's rows reach the bottom edge on every window shape.
    e.createObject("NoBannerHere").add<NoBannerHere>();

    auto& holder = e.createObject("SettingsRows");
    auto& list = holder.add<RowList>();

    // Kept at the top of the view by the list: the title and the way back.
    auto& header = e.createObject("PageHeader");
    list.header = &header;
    auto& title =
        makeLabel(e, "Title", N_("Settings for grown-ups"), {0, -0.7f, 0}, 0.55f, &header);
    title.outlineWidth = 0.05f;
    makeButton(
        e, app::object::BackButton, "images/ui/back", {-4.45f, -0.65f, 0}, {0.85f, 0.85f},
        [] { SceneManager::loadSceneAsync(app::scene::Setting); }, &header)
        .object()
        .add<KeyRole>();  // Escape goes back too

    // Kept at the bottom: the page turns, shown only when the rows need more than one page.
    auto& footer = e.createObject("PageFooter");
    list.footer = &footer;
    list.previous = &makeWordButton(e, "PagePrevious", N_("Previous"), {-3.2f, 0.5f, 0},
                                    {2.2f, 0.72f}, &footer, kRowSorting, [&list] { list.turn(-1); })
                         .object();
    list.next = &makeWordButton(e, "PageNext", N_("Next"), {3.2f, 0.5f, 0}, {2.2f, 0.72f}, &footer,
                                kRowSorting, [&list] { list.turn(+1); })
                     .object();
    list.pageLabel = &makeLabel(e, "PageNumber", "", {0, 0.5f, 0}, 0.3f, &footer, kRowSorting);

    GrownUpsPage page(e, list, kRowSorting);
    addLanguageRow(page);
    addProgressRows(page);
    addThisPageRows(page);
    addAccessRows(page);
}

}  // namespace scenes
