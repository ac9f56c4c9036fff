// The ad manager's pacing and network choice, with fake adapters that record what they were
// asked, on the real engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/admob_controller.h"
#include "ads/fake_ad_adapters.h"
#include "app/game_decider.h"
#include "app/home_btn_pressed.h"
#include "app/messages.h"
#include "app/play_btn.h"
#include "audio/music_manager.h"
#include "platform/ads/ad_system.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/services/settings.h"
#include "support/game_harness.h"

using namespace platform;
using ads::AdManager;

namespace {

class AdPacingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::reset();
        auto& o = engine.createObject("AdManager");
        ads = &o.add<AdManager>();
        general = &o.add<FakeGeneral>();
        general->calls = &calls;
        children = &o.add<FakeChildren>();
        children->calls = &calls;
        // Its feed (no address here) fails at once and sets up the banner a second later.
        engine.advance(1.1);
        calls.clear();
        ads->IsNetworkAvail = true;
        ads->firstQuestionFinished();  // pacing proper: past the run's first question
    }
    void TearDown() override { Settings::reset(); }

    void weights(int a, int i, int v) {
        ads->AdmobWeight = a;
        ads->SuperAIntertitialWeight = i;
        ads->SuperAVideoWeight = v;
    }
    static void questionOver() { Bus::send(nullptr, app::msg::QUESTIONOVER, 1.0f); }
    static void sceneOver() { Bus::send(nullptr, app::msg::OnSceneOver, 1.0f); }

    Engine engine;
    Log::Capture log;
    AdCalls calls;
    AdManager* ads = nullptr;
    FakeGeneral* general = nullptr;
    FakeChildren* children = nullptr;
};

TEST_F(AdPacingTest, BandsPickTheNetworkAndShowOnlyWhatIsReady) {
    struct Case {
        int a, i, v;
        int draw;
        bool ready;          // both adapters have an ad loaded
        std::string raised;  // the one event raised
        bool answer;
        const char* log;  // the decision line, or nullptr for none
    };
    const Case cases[] = {
        {50, 25, 25, 50, true, "ShowAdmobInterstitual", true, "Going Admob Ads"},
        {50, 25, 25, 51, true, "ShowSuperAInterstitual", true, "Going SA Ads Interstitial"},
        {50, 25, 25, 75, true, "ShowSuperAInterstitual", true, "Going SA Ads Interstitial"},
        {50, 25, 25, 76, true, "ShowSuperAVideo", true, "Going SA Ads Video"},
        {50, 25, 25, 99, true, "ShowSuperAVideo", true, "Going SA Ads Video"},
        {0, 0, 100, 1, true, "ShowSuperAVideo", true, "Going SA Ads Video"},
        {0, 0, 100, 99, true, "ShowSuperAVideo", true, "Going SA Ads Video"},
        {100, 0, 0, 99, true, "ShowAdmobInterstitual", true, "Going Admob Ads"},
        // Above every band (weights short of 99): no ad is asked for, the question starts, the
        // banner is left alone and the ad stays due.
        {30, 30, 30, 95, true, "", false, nullptr},
        {0, 0, 0, 1, true, "", false, nullptr},
        {-5, 20, 20, 40, true, "", false, nullptr},
        // Nothing loaded: a load is asked for, for the children's network of the other kind.
        {50, 25, 25, 50, false, "LoadAdmobInterstitual", false, "Going Admob Ads"},
        {50, 25, 25, 51, false, "LoadSuperAVideo", false, "Going SA Ads Interstitial"},
        {50, 25, 25, 76, false, "LoadSuperAInterstitual", false, "Going SA Ads Video"},
        // Weights past 32 bits when added up still make sense.
        {2147483647, 2147483647, 2147483647, 99, true, "ShowAdmobInterstitual", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.i) + "/" + std::to_string(c.v) +
                     " draw " + std::to_string(c.draw));
        weights(c.a, c.i, c.v);
        general->admobInterstitualReceived = c.ready;
        children->canShowAds = c.ready;
        ads->isAdsReady = true;
        ads->adPoints = 2;
        calls.clear();
        log.clear();
        seedForDraw(c.draw);

        EXPECT_EQ(ads->OnCheckAds(), c.answer);
        EXPECT_EQ(ads->randomAd, c.draw);
        std::vector<std::string> expected;
        if (!c.raised.empty()) expected.push_back(c.raised);
        // Shown ads hide the banner of the network that carries it (the general one here).
        if (c.answer) expected.push_back("general hide banner");
        EXPECT_EQ(calls.list, expected);
        EXPECT_EQ(ads->isAdsReady, !c.answer);
        EXPECT_EQ(ads->adPoints, c.answer ? 0.0f : 2.0f);
        if (c.log) {
            EXPECT_EQ(log.count(c.log), 1);
        }
    }
}

// The flag is up, but only the video holds an ad: an interstitial drawn is not asked for, so
// the game does not wait under a veil for an ad that never shows; the video still is.
TEST_F(AdPacingTest, AChildrensFormatThatHoldsNoAdIsNotAskedToShow) {
    weights(0, 50, 49);
    general->admobInterstitualReceived = false;
    children->canShowAds = true;
    children->interstitialFilled = false;
    const std::pair<int, const char*> cases[] = {{10, "LoadSuperAVideo"}, {60, "ShowSuperAVideo"}};
    for (auto [draw, raised] : cases) {
        SCOPED_TRACE(draw);
        ads->isAdsReady = true;
        calls.clear();
        seedForDraw(draw);
        const bool video = draw >= 50;
        EXPECT_EQ(ads->OnCheckAds(), video);
        ASSERT_FALSE(calls.list.empty());
        EXPECT_EQ(calls.list.front(), raised);
    }
}

TEST_F(AdPacingTest, NothingIsAskedUntilAnAdIsDueAndTheNetworkIsKnown) {
    general->admobInterstitualReceived = children->canShowAds = true;
    weights(50, 25, 25);
    struct Case {
        bool network, due;
    };
    for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        ads->IsNetworkAvail = c.network;
        ads->isAdsReady = c.due;
        seedForDraw(42);
        EXPECT_FALSE(ads->OnCheckAds());
        EXPECT_EQ(ads->randomAd, 42);  // the draw happens all the same
        EXPECT_EQ(ads->isAdsReady, c.due);
    }
    EXPECT_TRUE(calls.list.empty());
}

TEST_F(AdPacingTest, WithoutAdaptersTheGameGoesOn) {
    engine.destroy(ads->object());
    auto& lone = engine.createObject("AdManager").add<AdManager>();
    EXPECT_EQ(AdManager::instance(), &lone);  // the first one's object is gone
    lone.IsNetworkAvail = lone.isAdsReady = true;
    lone.AdmobWeight = lone.SuperAIntertitialWeight = lone.SuperAVideoWeight = 33;
    for (int draw : {1, 50, 99}) {
        seedForDraw(draw);
        EXPECT_FALSE(lone.OnCheckAds());
        EXPECT_TRUE(lone.isAdsReady);
    }
    Bus::send(nullptr, app::msg::OnNetWorkCheck, false);
    EXPECT_FALSE(lone.IsNetworkAvail);
}

TEST_F(AdPacingTest, TheThirdFinishedQuestionMakesAnAdDue) {
    ads->numberOfActivitiesBetweenAds = 3;
    questionOver();
    questionOver();
    EXPECT_FALSE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->adPoints, 2);
    questionOver();
    EXPECT_TRUE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->adPoints, 0);  // counting starts over while the ad stays due
    questionOver();
    EXPECT_TRUE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->adPoints, 1);

    // The question loop's next check shows it.
    weights(100, 0, 0);
    general->admobInterstitualReceived = true;
    EXPECT_TRUE(ads->OnCheckAds());
    EXPECT_FALSE(ads->isAdsReady);
    EXPECT_TRUE(calls.has("ShowAdmobInterstitual"));
}

TEST(AdFirstQuestionTest, SceneChangesMakeNoAdDueBeforeTheFirstQuestionIsOver) {
    Settings::reset();
    Engine engine;
    auto& ads = engine.createObject("AdManager").add<AdManager>();
    engine.advance(1.1);
    ads.IsNetworkAvail = true;
    ads.numberOfActivitiesBetweenAds = 10;
    ads.numberOfScenesBetweenAds = 3;
    for (int i = 0; i < 3; ++i) Bus::send(nullptr, app::msg::OnSceneOver, 1.0f);
    EXPECT_FALSE(ads.isAdsReady);
    // The first finished question starts the count: menu trips before it earn nothing, so
    // the next trip is not the one that brings an ad.
    Bus::send(nullptr, app::msg::QUESTIONOVER, 1.0f);
    EXPECT_FLOAT_EQ(ads.scenePoints, 0);
    Bus::send(nullptr, app::msg::OnSceneOver, 1.0f);
    EXPECT_FALSE(ads.isAdsReady);
    for (int i = 0; i < 2; ++i) Bus::send(nullptr, app::msg::OnSceneOver, 1.0f);
    EXPECT_TRUE(ads.isAdsReady);
    Settings::reset();
}

TEST_F(AdPacingTest, SceneChangesTryAnAdAtOnceAndKeepCountingWhenNoneShows) {
    ads->numberOfScenesBetweenAds = 2;
    weights(100, 0, 0);

    // Nothing loaded: the scene change goes on, the points keep growing, the ad stays due.
    sceneOver();
    EXPECT_FALSE(ads->isAdsReady);
    sceneOver();
    sceneOver();
    EXPECT_TRUE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->scenePoints, 3);
    EXPECT_EQ(calls.count("LoadAdmobInterstitual"), 2);

    // Loaded: the next scene change shows it and the scene points start over.
    general->admobInterstitualReceived = true;
    sceneOver();
    EXPECT_EQ(calls.count("ShowAdmobInterstitual"), 1);
    EXPECT_FALSE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->scenePoints, 0);
}

// The children-first floor: no full-screen ad within minSecondsBetweenFullScreen of game time
// after the start or the last ad (counted from its close); an ad due earlier waits, due, for
// the first question past the floor.
TEST_F(AdPacingTest, NoFullScreenAdSoonerThanTheFloor) {
    ads->minSecondsBetweenFullScreen = 240;
    weights(100, 0, 0);
    general->admobInterstitualReceived = true;
    ads->isAdsReady = true;
    EXPECT_FALSE(ads->OnCheckAds()) << "too soon after the start";
    EXPECT_TRUE(ads->isAdsReady) << "it stays due";
    EXPECT_FALSE(calls.has("ShowAdmobInterstitual"));
    engine.advance(240 - engine.time() - 1);
    EXPECT_FALSE(ads->OnCheckAds());
    engine.advance(1.1);
    EXPECT_TRUE(ads->OnCheckAds()) << "the first question past the floor";
    EXPECT_TRUE(calls.has("ShowAdmobInterstitual"));

    // The ad runs 30 s; the next one may come 240 s after it closed, not after it started.
    engine.advance(30);
    ads::GeneralAdAdapter::AdsClosed.raise();
    engine.advance(0.4);
    ads->isAdsReady = true;
    engine.advance(215);
    EXPECT_FALSE(ads->OnCheckAds());
    engine.advance(25);
    EXPECT_TRUE(ads->OnCheckAds());
}

TEST_F(AdPacingTest, BannerFlagsChooseWhichBannerIsHiddenAndRestored) {
    weights(100, 0, 0);
    general->admobInterstitualReceived = true;
    struct Case {
        bool admob, sa;
        const char* hide;
        const char* show;
    };
    const Case cases[] = {
        {true, false, "general hide banner", "general show banner"},
        {false, true, "children hide banner", "children show banner"},
        {true, true, "general hide banner", "general show banner"},  // the general one only
    };
    for (const auto& c : cases) {
        ads->admobBanner = c.admob;
        ads->saBanner = c.sa;
        ads->isAdsReady = true;
        calls.clear();
        ASSERT_TRUE(ads->OnCheckAds());
        ads::GeneralAdAdapter::AdsClosed.raise();
        engine.advance(0.4);
        EXPECT_EQ(calls.list, (std::vector<std::string>{"ShowAdmobInterstitual", c.hide, c.show}));
    }

    // The general banner failed: the children's banner is started, yet the flags are kept,
    // so hiding around the next ad still addresses the general banner.
    ads->admobBanner = true;
    ads->saBanner = false;
    calls.clear();
    ads::GeneralAdAdapter::BannerNotLoaded.raise();
    EXPECT_EQ(calls.list, std::vector<std::string>{"SuperAStartBanners"});
    EXPECT_TRUE(ads->admobBanner);
    EXPECT_FALSE(ads->saBanner);
    ads->isAdsReady = true;
    ASSERT_TRUE(ads->OnCheckAds());
    EXPECT_EQ(calls.list.back(), "general hide banner");
}

TEST_F(AdPacingTest, AGeneralShowWithNothingLoadedFallsBackToTheChildrensVideo) {
    ads::GeneralAdAdapter::InterstitualNotLoaded.raise();
    EXPECT_EQ(calls.list, std::vector<std::string>{"ShowSuperAVideo"});

    // With no video listener, the children's interstitial.
    calls.clear();
    AdManager::ShowSuperAVideo.clear();
    ads::GeneralAdAdapter::InterstitualNotLoaded.raise();
    EXPECT_EQ(calls.list, std::vector<std::string>{"ShowSuperAInterstitual"});
}

TEST_F(AdPacingTest, ChooseNetworkIgnoresDueAndReadiness) {
    weights(30, 30, 30);
    const std::pair<int, const char*> cases[] = {{30, "ShowAdmobInterstitual"},
                                                 {31, "ShowSuperAInterstitual"},
                                                 {90, "ShowSuperAVideo"},
                                                 {91, ""}};  // above every band: none
    for (auto [draw, raised] : cases) {
        calls.clear();
        seedForDraw(draw);
        ads->chooseNetwork();
        EXPECT_EQ(calls.list,
                  *raised ? std::vector<std::string>{raised} : std::vector<std::string>{});
        EXPECT_TRUE(log.contains("Ad choice number is " + std::to_string(draw)));
    }
    EXPECT_FALSE(ads->isAdsReady);
    ads->IsNetworkAvail = false;
    calls.clear();
    ads->chooseNetwork();
    EXPECT_TRUE(calls.list.empty());
}

}  // namespace
