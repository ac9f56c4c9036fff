// The page "Settings for grown-ups": reached from the grown-ups' screen only through the parent
// gate, and its rows (label left, control right) whole, apart and readable at every window
// shape, paged when there are more than fit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/messages.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"
#include "platform/media/text.h"
#include "scenes/grown_ups_page.h"
#include "scenes/row_list.h"
#include "support/game_harness.h"
#include "ui/parent_lock.h"

namespace {

using platform::Camera;
using platform::Vec2;
using platform::Vec3;

// Presses a control as a finger would, by clicking its position, then runs one frame so that the
// click is handled before the caller looks. A failed ASSERT leaves only this helper, so the
// calling test records the failure and goes on.
void tap(GameHarness& game, const std::string& name) {
    auto* o = game.find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    game.clickWorld(o->position());
    game.step();
}

// Fills in the year on an already open gate and has it judged directly, without the number pad.
// The gate must be asking when this is called, so the caller taps the control that raises it
// first.
void answerGate(GameHarness& game, const char* year) {
    auto* gate = game.component<ui::ParentLock>("ParentGate");
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->asking());
    gate->textInput->setText(year);
    gate->checkYearBirth();
    // The same wait serves a refused and an accepted year: the whole shake and a little more, so
    // the caller finds the gate settled either way.
    game.advance(gate->ShakeTime + 0.3);
}

// Goes through the gate twice in one game, first refused and then passed. The log is never cleared
// in between, so each check on it covers everything since the start.
TEST(GrownUpSettings, OpensFromTheGrownUpsScreenOnlyThroughTheGate) {
    GameHarness game(-1, app::scene::Setting);
    game.step(2);
    tap(game, "settingOpen");
    tap(game, "grownups");
    EXPECT_TRUE(game.saw("msg PARENTGATE string GROWNUPS"));
    game.step(2);
    EXPECT_EQ(game.engine.currentSceneName(), app::scene::Setting) << "not before the gate";

    answerGate(game, "2020");  // a child's guess
    EXPECT_EQ(game.engine.currentSceneName(), app::scene::Setting);
    // With no pass logged up to here, the one seen after the second answer can only come from that
    // answer.
    EXPECT_FALSE(game.saw("gate pass GROWNUPS"));

    // A refusal must leave the way open for another try: this tap has to raise the gate again, or
    // answerGate stops at its asking() check.
    tap(game, "grownups");
    answerGate(game, "1984");
    EXPECT_TRUE(game.saw("gate pass GROWNUPS"));
    EXPECT_EQ(game.engine.currentSceneName(), app::scene::GrownUpSettings);
    ASSERT_NE(game.find("RowBackToPlaying"), nullptr);

    // Its back button leads back to the grown-ups' screen, not further.
    tap(game, "BackButton");
    game.step(2);
    EXPECT_EQ(game.engine.currentSceneName(), app::scene::Setting);
}

// A row is whole, inside the band between the header and the page buttons, apart from the
// next one, and its label's text fits the label's place.
void expectRowsLaidOut(GameHarness& game, scenes::RowList& list) {
    const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
    // Starts far above any row, so the first one shown passes the overlap check. After that each
    // row is held against the one before it, which needs list.rows to run from top to bottom.
    float lastBottom = 1e9f;
    int shown = 0;
    for (auto* row : list.rows) {
        if (!row->activeInHierarchy()) continue;
        ++shown;
        const Vec3 p = row->position();
        // Positions are centres, so the edges lie half a row's width and height away from them.
        const Vec2 half{scenes::GrownUpsPage::kRowWidth / 2, list.rowHeight / 2};
        EXPECT_GE(p.x - half.x, lo.x) << row->name();
        EXPECT_LE(p.x + half.x, hi.x) << row->name();
        EXPECT_LE(p.y + half.y, list.bandTop() + 1e-4f) << row->name();
        EXPECT_GE(p.y - half.y, list.bandBottom() - 1e-4f) << row->name();
        // Strictly less, with no tolerance: rows that merely touch fail too.
        EXPECT_LT(p.y + half.y, lastBottom) << row->name() << " overlaps the row above";
        lastBottom = p.y - half.y;
        // A row's parts are named after it without the leading "Row": "RowExtra3" has the caption
        // "Extra3Caption" and the control "Extra3".
        auto* label = row->findChild(row->name().substr(3) + "Caption");
        ASSERT_NE(label, nullptr) << row->name();
        const Vec2 drawn = label->get<platform::Text>()->measure();
        const Vec2 room = label->get<platform::LayoutRect>()->size;
        EXPECT_LE(drawn.x, room.x + 1e-3f) << row->name();
        EXPECT_LE(drawn.y, room.y + 1e-3f) << row->name();
        // A finger on the control reaches it.
        auto* control = game.find(row->name().substr(3));
        // Rows without a button of that name, such as plain text rows, have nothing to press here
        // and are passed over.
        if (control && control->get<platform::Button>()) {
            auto* hit = platform::Input::hitTest(Camera::main().worldToScreen(control->position()));
            bool reached = false;
            // The hit may land on a child of the control, such as its label, so the climb through
            // the parents accepts the control at any level above.
            for (auto* h = hit; h; h = h->parent()) reached |= h == control;
            EXPECT_TRUE(reached) << control->name();
        }
    }
    // A full page shows rowsPerPage() rows and the last one what is left. With 22 rows at 7 a
    // page, page index 3 must show min(7, 22 - 21) = 1.
    EXPECT_EQ(shown, std::min<int>(list.rowsPerPage(), static_cast<int>(list.rows.size()) -
                                                           list.page() * list.rowsPerPage()));
}

TEST(GrownUpSettings, ManyRowsArePagedAndReadWellAtEveryWindowShape) {
    const struct {
        int w, h;
    } shapes[] = {{1024, 768}, {1920, 1080}, {2400, 1080}, {800, 600},
                  {768, 1024}, {600, 1024},  {720, 1600}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        GameHarness game(-1, app::scene::GrownUpSettings);
        // The window takes its shape before the extra rows are added and before anything is
        // measured.
        game.runtime.resize(s.w, s.h);
        auto* list = game.component<scenes::RowList>("SettingsRows");
        ASSERT_NE(list, nullptr);
        // Twenty more rows of every kind, as the features that add theirs would.
        scenes::GrownUpsPage page(game.engine, *list, 100);
        bool on = false;
        int chosen = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string n = "Extra" + std::to_string(i);
            // Twenty rows over four cases make five of each kind, mixed so that neighbours differ.
            // The switches all share one value and the choices another, which does not matter here
            // because only the layout is checked.
            switch (i % 4) {
                case 0:
                    page.addSwitchRow(
                        n, "A switch with a rather long name that wraps", [&] { return on; },
                        [&](bool v) { on = v; });
                    break;
                case 1:
                    page.addChoiceRow(
                        n, "A choice", {"One", "Two", "Three"}, [&] { return chosen; },
                        [&](int v) { chosen = v; });
                    break;
                case 2:
                    page.addButtonRow(n, "An action", "Do it", [] {});
                    break;
                default:
                    page.addTextRow(n, "A figure", "42 minutes");
            }
        }
        game.step(2);
        const int rows = static_cast<int>(list->rows.size());
        ASSERT_GE(list->pageCount(), 2) << "twenty-two rows need more than one page";
        if (s.h > s.w) {
            EXPECT_GE(list->rowsPerPage(), 7) << "a tall window holds more rows";
        }
        // Division rounded up: 22 rows at 7 a page give (22 + 6) / 7 = 4 pages.
        EXPECT_EQ(list->pageCount(), (rows + list->rowsPerPage() - 1) / list->rowsPerPage());

        // Page by page with the page buttons, every row comes once.
        std::set<std::string> seen;
        for (int p = 0; p < list->pageCount(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            EXPECT_EQ(list->page(), p);
            expectRowsLaidOut(game, *list);
            for (auto* row : list->rows) {
                if (row->activeInHierarchy()) {
                    // insert reports false for a name already in the set, so a row shown on two
                    // pages fails here.
                    EXPECT_TRUE(seen.insert(row->name()).second);
                }
            }
            EXPECT_EQ(list->previous->activeInHierarchy(), p > 0);
            EXPECT_EQ(list->next->activeInHierarchy(), p < list->pageCount() - 1);
            // Not on the last page, where the next button is hidden and tap would fail.
            if (p + 1 < list->pageCount()) tap(game, "PageNext");
        }
        // No name came twice, so an equal count means that no row was left out.
        EXPECT_EQ(static_cast<int>(seen.size()), rows);
        // The loop ends on the last page, so both numbers are the page count, as in "4 / 4".
        EXPECT_EQ(game.component<platform::Text>("PageNumber")->text,
                  std::to_string(list->pageCount()) + " / " + std::to_string(list->pageCount()));
    }
}

// Taps go through the setters into the local variables, and the texts must then follow what the
// getters return.
TEST(GrownUpSettings, ASwitchAndAChoiceShowWhatTheyHold) {
    GameHarness game(-1, app::scene::GrownUpSettings);
    auto* list = game.component<scenes::RowList>("SettingsRows");
    scenes::GrownUpsPage page(game.engine, *list, 100);
    bool calm = true;
    int language = 0;
    page.addSwitchRow(
        "Calm", "Calm", [&] { return calm; }, [&](bool v) { calm = v; });
    page.addChoiceRow(
        "Flavour", "Flavour", {"English", "Deutsch", "Français"}, [&] { return language; },
        [&](int v) { language = v; });
    game.step(2);
    // The new rows may sit on later pages, not always the same one: turn to each in turn.
    auto show = [&](const char* rowName) {
        // This first lookup is only a starting value. The search through list->rows below replaces
        // it, and that list also holds the rows of pages not shown.
        auto* row = game.find(rowName);
        while (list->page() > 0) list->turn(-1);
        for (auto* r : list->rows)
            if (r->name() == rowName) row = r;
        // Turns forward until the row is active or the pages run out, so an unknown row gives
        // false instead of an endless loop. Activity is read straight after each turn, with no
        // frame run in between.
        while (row && !row->activeInHierarchy() && list->page() < list->pageCount() - 1)
            list->turn(+1);
        return row && row->activeInHierarchy();
    };
    auto text = [&](const char* name) { return game.component<platform::Text>(name)->text; };
    ASSERT_TRUE(show("RowCalm"));
    EXPECT_EQ(text("CalmLabel"), "On");
    tap(game, "Calm");
    EXPECT_FALSE(calm);
    EXPECT_EQ(text("CalmLabel"), "Off");
    ASSERT_TRUE(show("RowFlavour"));
    EXPECT_EQ(text("FlavourValue"), "English");
    tap(game, "FlavourPrevious");  // wraps round to the last
    EXPECT_EQ(language, 2);
    EXPECT_EQ(text("FlavourValue"), "Français");
    tap(game, "FlavourNext");
    // The choice stood at 2, so the first step wraps forward to 0 and this one reaches 1,
    // "Deutsch".
    tap(game, "FlavourNext");
    EXPECT_EQ(text("FlavourValue"), "Deutsch");
}

}  // namespace
