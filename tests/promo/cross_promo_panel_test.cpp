// The cross-promotion panel on the real main menu: each slot in its place once opened, links
// only through the scene's parent gate, and the list and pictures the game ships.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/media/renderer.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"
#include "promo/cross_promo_fixture.h"

using namespace promo_test;

namespace {

// tools/promo_programs.tsv, the table the shipped list is made from: slot -> its columns.
std::map<std::string, std::map<std::string, std::string>> programTable() {
    std::istringstream lines(fileText(fs::path(LP_SOURCE_DIR) / "tools" / "promo_programs.tsv"));
    std::vector<std::string> head;
    std::map<std::string, std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream cols(line);
        for (std::string cell; std::getline(cols, cell, '\t');) cells.push_back(cell);
        if (head.empty()) {
            head = cells;
            continue;
        }
        EXPECT_EQ(cells.size(), head.size()) << line;
        auto& row = rows[cells[0]];
        for (size_t c = 0; c < head.size() && c < cells.size(); ++c) row[head[c]] = cells[c];
    }
    return rows;
}

TEST_F(CrossPromoTest, PanelShowsEachSlotInItsPlaceOnceItIsOpened) {
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    run.engine.step();
    auto& promo = run.promo();
    EXPECT_FALSE(promo.showing);
    EXPECT_EQ(promo.Icon[5]->sprite, nullptr);  // not before it is opened

    run.tap("btnReady");
    ASSERT_TRUE(promo.showBtn);
    EXPECT_TRUE(promo.CrossPromoCanvas->activeSelf());
    EXPECT_TRUE(promo.showing);
    EXPECT_EQ(promo.Icon[5]->sprite->naturalWidth(), 19 + 1);
    EXPECT_EQ(promo.Iconbg[5]->sprite->naturalWidth(), 18 + 1);
    EXPECT_EQ(promo.IconName[5]->text, "App 19");
    EXPECT_EQ(promo.Icon[11]->sprite->naturalWidth(), 31 + 1);
    EXPECT_EQ(promo.IconName[0]->text, "App 9");
    const Image* fixed[] = {promo.Background,   promo.Header,          promo.closebtn,
                            promo.MainHeadline, promo.MainDownLoadBtn, promo.WhiteLine,
                            promo.WhiteLineText};
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(fixed[slot]->sprite->naturalWidth(), slot + 2) << slot;

    // Close and open again: the same pictures, and a later texture does not reach the panel.
    auto before = promo.Icon[5]->sprite;
    run.tap("PromoClose");
    EXPECT_FALSE(promo.CrossPromoCanvas->activeSelf());
    promo.UIObj[18] = promo.UIObj[0];
    run.tap("btnReady");
    EXPECT_EQ(promo.Icon[5]->sprite, before);
}

// The panel's first frame only composes: its texts are made while it waits hidden (again, fitted
// to their places, after a change of language or of the window's size), its pictures' textures
// after the press and before it shows; the frame that shows it makes no texture.
TEST_F(CrossPromoTest, TextsAreMadeBeforeThePressAndTheFirstFrameMakesNothing) {
    RuntimeOptions drawn;
    drawn.renderHeadlessFrames = true;  // every frame built and drawn, as in a window
    Start run(data.path(), {}, drawn);
    ASSERT_TRUE(run.ready());
    auto& promo = run.promo();
    Renderer& renderer = run.runtime.renderer();
    struct English {
        ~English() { Translation::use("en"); }
    } restore;
    for (std::string step : {"ready", "language", "window"}) {
        SCOPED_TRACE(step);
        if (step == "language") Translation::use("de");
        if (step == "window") run.runtime.resize(1280, 720);
        run.engine.step(60);  // a few milliseconds of making a frame: a label or more each
        EXPECT_TRUE(renderer.makeAhead(*promo.CrossPromoCanvas)) << "none left to make";
    }
    const Text* header = nullptr;
    for (SceneObject* o : run.engine.objects())
        if (o->name() == "PromoHeaderWords") header = o->get<Text>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->shown(), "Mehr Spiele für Kinder");

    const Vec2 at = Camera::main().worldToScreen(run.object("btnReady").position());
    Input::injectPointerDown(at);
    Input::injectPointerUp(at);
    std::uint64_t before = 0;
    for (int frame = 0; frame < 30 && !promo.CrossPromoCanvas->activeSelf(); ++frame) {
        before = renderer.texturesMade();
        run.engine.step();
    }
    ASSERT_TRUE(promo.showing);
    EXPECT_EQ(renderer.texturesMade(), before) << "the frame that showed the panel made some";
    EXPECT_EQ(promo.IconName[0]->text, "App 9");
}

// The links go through the scene's real parent gate: a wrong year opens nothing, a right one
// opens the link of the button touched last, once.
TEST_F(CrossPromoTest, LinksOpenOnlyAfterTheGateAnswersAndOnlyTheLastOneAskedFor) {
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    run.engine.step();
    run.tap("btnReady");
    int gateAsked = 0;
    std::string key;
    Bus::addListener(app::msg::PARENTGATE, MessageHandler::owned(&run, [&](const Message& m) {
                         ++gateAsked;
                         key = m.asString();
                     }));
    auto answerYear = [&](const char* year) {
        Input::injectText(year);
        run.engine.step();
        run.tap("ParentGateOk");
        run.engine.advance(1.0);  // a wrong year shakes the gate, then it closes
    };

    run.tap("PromoLink9");
    EXPECT_EQ(gateAsked, 1);
    EXPECT_EQ(key, "CROSSPROMO");
    answerYear("2021");
    EXPECT_EQ(run.count("Year Entered Wrong"), 1);
    EXPECT_TRUE(Url::opened().empty());

    run.tap("PromoLink9");
    answerYear("1984");
    EXPECT_EQ(run.count("gate pass CROSSPROMO"), 1);
    ASSERT_EQ(Url::opened().size(), 1u);
    EXPECT_EQ(Url::opened()[0], "appstream://org.example.app0");
    EXPECT_EQ(run.count("open appstream://org.example.app0"), 1);
    Bus::send(nullptr, app::msg::OnGoToLink, 0);  // an answer nobody asked for opens nothing
    EXPECT_EQ(Url::opened().size(), 1u);

    // Two links asked for before the answer: the later one opens.
    run.promo().pressBtnLink(11);
    run.promo().pressBtnLink(5);
    EXPECT_EQ(gateAsked, 4);
    answerYear("1984");
    ASSERT_EQ(Url::opened().size(), 2u);
    EXPECT_EQ(Url::opened()[1], "appstream://org.example.featured");

    // A number the list has no link for asks nothing.
    run.promo().pressBtnLink(7);
    EXPECT_EQ(gateAsked, 4);
    Bus::removeListener(app::msg::PARENTGATE, MessageHandler::owned(&run, nullptr));
}

// A fresh install, with no network at all: the list and pictures the game ships.
TEST(CrossPromoShipped, FreshInstallShowsTheWholePanelWithNoNetwork) {
    Settings::reset();
    Settings::set("net.offline", "true");
    testing_support::TempFolder data;
    {
        Start run(data.path());
        ASSERT_TRUE(run.ready());
        auto& promo = run.promo();
        EXPECT_EQ(promo.AppName[3], "GCompris");
        for (int k = 0; k < PromoRoles::kIcons; ++k) {
            int role = PromoRoles::iconRole(k);
            EXPECT_FALSE(promo.AppName[static_cast<size_t>(role - 1)].empty()) << role;
            auto link = promo.getItem(promo.AppID, PromoRoles::linkKey(role));
            ASSERT_TRUE(link) << role;
            EXPECT_TRUE(link->starts_with("appstream://")) << *link;
            EXPECT_TRUE(Url::allowed(*link)) << *link;
        }
        EXPECT_TRUE(Url::allowed(*promo.getItem(promo.AppID, PromoRoles::linkKey(5))));
        EXPECT_EQ(promo.getItem(promo.AppID, PromoRoles::roleKey(9)), "Potato Guy");
    }
    Settings::set("promo.enabled", "false");
    {
        Start run(data.path());
        EXPECT_EQ(run.engine.find("CrossPromo"), nullptr);
    }
    Settings::reset();
    DataFolder::setOverride({});
    Log::setTracing(false);
}

// Every card of the shipped list: a program of the table, which names its Debian package and
// the AppStream id of the package's metainfo, in reverse-DNS form; every slot shows its
// picture; and no card's picture is drawn from the game's own parrot.
TEST(CrossPromoShipped, EveryCardIsAProgramOfTheTableAndNoneShowsOurParrot) {
    Settings::reset();
    Settings::set("net.offline", "true");
    testing_support::TempFolder data;
    auto table = programTable();
    ASSERT_EQ(table.size(), 1u + PromoRoles::kIcons);
    const std::regex reverseDns(R"([a-z][a-z0-9]*(\.[A-Za-z0-9_-]+){2,})");
    const std::regex debianPackage(R"([a-z0-9][a-z0-9+.-]+)");
    const fs::path images = fs::path(LP_SOURCE_DIR) / "assets" / "images";
    const std::string parrot = fileText(images / "parrot.svg");
    ASSERT_FALSE(parrot.empty());
    {
        Start run(data.path());
        ASSERT_TRUE(run.ready());
        run.engine.step();
        run.tap("btnReady");
        auto& promo = run.promo();
        ASSERT_TRUE(promo.showing);
        ASSERT_NE(promo.MainHeadline->sprite, nullptr);
        for (int k = -1; k < PromoRoles::kIcons; ++k) {
            // the featured program's name is role 4 and its link role 5's; a card's are one
            const int nameRole = k < 0 ? 4 : PromoRoles::iconRole(k);
            const int linkRole = k < 0 ? 5 : nameRole;
            auto& row = table[k < 0 ? "featured" : std::to_string(k + 1)];
            SCOPED_TRACE(row["name"]);
            EXPECT_EQ(promo.AppName[static_cast<size_t>(nameRole - 1)], row["name"]);
            EXPECT_EQ(promo.getItem(promo.AppID, PromoRoles::linkKey(linkRole)),
                      "appstream://" + row["component"]);
            EXPECT_TRUE(std::regex_match(row["component"], reverseDns)) << row["component"];
            EXPECT_TRUE(row["debian13"] == "-" || std::regex_match(row["debian13"], reverseDns))
                << row["debian13"];
            EXPECT_TRUE(std::regex_match(row["package"], debianPackage)) << row["package"];
            if (k >= 0) {
                ASSERT_NE(promo.Icon[k]->sprite, nullptr);
                ASSERT_NE(promo.Iconbg[k]->sprite, nullptr);
                EXPECT_GT(promo.Icon[k]->sprite->naturalWidth(), 0);
                EXPECT_EQ(promo.IconName[k]->text, row["name"]);
            }
            // The parts its picture is drawn from: the parrot under none of its names.
            std::istringstream parts(row["picture"]);
            for (std::string part; parts >> part;) {
                const std::string res = part.substr(0, part.find('@'));
                EXPECT_NE(res, "emoji/parrot");
                if (res.starts_with("images/")) {
                    const std::string art = fileText(images / (res.substr(7) + ".svg"));
                    EXPECT_FALSE(art.empty()) << res;
                    EXPECT_TRUE(art != parrot) << res << " is the parrot";
                }
            }
        }
    }
    Settings::reset();
    DataFolder::setOverride({});
}

}  // namespace
