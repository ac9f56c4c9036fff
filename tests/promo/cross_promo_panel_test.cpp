// The cross-promotion panel on the real main menu: each slot in its place once opened, links
// only through the scene's parent gate, and the list and pictures the game ships.
#include <gtest/gtest.h>

#include "promo/cross_promo_fixture.h"

using namespace promo_test;

namespace {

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

}  // namespace
