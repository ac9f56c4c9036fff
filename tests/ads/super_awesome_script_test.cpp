// The children's network's adapter against a recording SDK: its one flag, the codes 0-8 of
// both full-screen formats, the banner made afresh, the music and AdsClosed.
#include "ads/super_awesome_script.h"

#include "ad_adapter_fixture.h"
#include "ads/admob_controller.h"
#include "platform/ads/kids_full_screen.h"
#include "support/game_harness.h"

using namespace platform;
using ads::AdManager;
using ads::ChildrenAdAdapter;
using ads::SuperAwesomeScript;
using E = platform::KidsAdEvent;

namespace {

constexpr int kBanner = 30001, kInterstitial = 30002, kVideo = 30003;

class SuperAwesomeTest : public AdAdapterTest {
  protected:
    void SetUp() override {
        AdAdapterTest::SetUp();
        make(true);
        ChildrenAdAdapter::AdsClosed.subscribe(HandlerKey::owned(this), [this] { ++closed; });
    }
    void make(bool testMode) {
        auto& o = engine.createObject("AdManager");
        o.setActive(false);  // the editor values go in before it is enabled
        sa = &o.add<SuperAwesomeScript>();
        sa->placementIdBanner = kBanner;
        sa->placementIdInterstitial = kInterstitial;
        sa->placementIdVideo = kVideo;
        sa->TestMode = testMode;
        o.setActive(true);
        engine.step();
    }
    // The SDK reports an event for the video or the interstitial.
    static void video(E e, int id = kVideo) { KidsFullScreen::of("video").callback(id, e); }
    static void interstitial(E e, int id = kInterstitial) {
        KidsFullScreen::of("interstitial").callback(id, e);
    }

    SuperAwesomeScript* sa = nullptr;
    int closed = 0;
};

}  // namespace

TEST_F(SuperAwesomeTest, EnablingLoadsBothFormatsWithTheFlagDown) {
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"kids video load 30003", "kids interstitial load 30002"}));
    EXPECT_FALSE(sa->canShowAds);
    auto& v = KidsFullScreen::of("video");
    EXPECT_TRUE(v.test && v.landscape && v.closeButton);
    EXPECT_TRUE(KidsFullScreen::of("interstitial").test);
    EXPECT_TRUE(sa->bannerAd()->testMode());
    video(E::adLoaded);
    EXPECT_TRUE(sa->canShowAds);
    EXPECT_TRUE(log.contains("Ad loaded for 30003"));
}

TEST_F(SuperAwesomeTest, WithTestModeOffNothingAsksForTestAds) {
    engine.destroy(sa->object());
    KidsFullScreen::of("video").test = false;  // a fresh SDK, as in a new run
    KidsFullScreen::of("interstitial").test = false;
    make(false);
    EXPECT_FALSE(KidsFullScreen::of("video").test);
    EXPECT_FALSE(KidsFullScreen::of("interstitial").test);
    EXPECT_FALSE(sa->bannerAd()->testMode());
}

// Each code of either format: the flag after it, AdsClosed, and whether that format is loaded
// again at once.
TEST_F(SuperAwesomeTest, EventCodesOfBothFormats) {
    struct Case {
        E code;
        bool flag;  // canShowAds after it, starting from true
        int closes;
        bool reload;
    } cases[] = {
        {E::adLoaded, true, 0, false},       {E::adEmpty, true, 0, false},
        {E::adFailedToLoad, false, 0, true}, {E::adAlreadyLoaded, true, 0, false},
        {E::adShown, true, 0, true},         {E::adFailedToShow, false, 1, true},
        {E::adClicked, true, 0, false},      {E::adEnded, true, 0, false},
        {E::adClosed, false, 1, true},
    };
    for (bool isVideo : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(isVideo ? "video " : "interstitial ") +
                         std::to_string(static_cast<int>(c.code)));
            sa->canShowAds = true;
            closed = 0;
            asked();
            isVideo ? video(c.code) : interstitial(c.code);
            EXPECT_EQ(sa->canShowAds, c.flag);
            EXPECT_EQ(closed, c.closes);
            std::vector<std::string> want;
            if (c.reload)
                want.push_back(isVideo ? "kids video load 30003" : "kids interstitial load 30002");
            EXPECT_EQ(asked(), want);
        }
    }
    EXPECT_TRUE(log.contains("adFailedToLoad for 30003"));
    EXPECT_TRUE(log.contains("adShown for 30002"));
    EXPECT_TRUE(log.contains("adFailedToShow for 30003"));
}

TEST_F(SuperAwesomeTest, OneFlagForBothFormats) {
    video(E::adLoaded);
    interstitial(E::adFailedToLoad);
    EXPECT_FALSE(sa->canShowAds);  // though the video is still loaded
}

TEST_F(SuperAwesomeTest, ShowingPausesTheMusicPlaysAndReloads) {
    video(E::adLoaded);
    asked();
    AdManager::ShowSuperAVideo.raise();
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"kids video play 30003", "kids video load 30003"}));
    EXPECT_FALSE(sa->canShowAds);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(messages, (std::vector<std::string>{"SUPERAWESOMEVIDEOSHOWN int 1"}));
    EXPECT_TRUE(log.contains("Now trying to Load SA Video"));

    music->play();
    musicManager->musicStatus = false;  // switched off: the music is left alone
    messages.clear();
    interstitial(E::adLoaded);
    AdManager::ShowSuperAInterstitual.raise();
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids interstitial play 30002",
                                                 "kids interstitial load 30002"}));
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(messages, (std::vector<std::string>{"SUPERAWESOMEINTERSTITIALSHOWN int 1"}));
    EXPECT_EQ(closed, 0);  // the ad manager hears of the end from the SDK's codes
}

// The one flag is up for the video's "already loaded", but an interstitial that never filled
// is not played for it: no dark veil, no music stopped, no failed show.
TEST_F(SuperAwesomeTest, AFormatWithNothingLoadedIsNotPlayedWhateverTheFlagSays) {
    interstitial(E::adEmpty);
    video(E::adAlreadyLoaded);
    EXPECT_TRUE(sa->canShowAds);
    EXPECT_FALSE(sa->canShow(false));  // what the ad manager asks before it waits for an ad
    EXPECT_TRUE(sa->canShow(true));
    asked();
    AdManager::ShowSuperAInterstitual.raise();
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids interstitial load 30002"}));
    EXPECT_TRUE(log.contains("Fail Show SA Interstitial"));
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(messages.empty());
    AdManager::ShowSuperAVideo.raise();  // the video that is there plays
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"kids video play 30003", "kids video load 30003"}));
}

TEST_F(SuperAwesomeTest, AVideoAskedForWithNothingReadyFallsBackQuietly) {
    asked();
    AdManager::ShowSuperAVideo.raise();
    EXPECT_EQ(asked(),
              (std::vector<std::string>{"kids interstitial load 30002", "kids video load 30003"}));
    auto lines = log.lines();
    auto at = [&](const char* text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_LT(at("Fail Show SA Video"), at("Fail Show SA Interstitial"));
    EXPECT_LT(at("Fail Show SA Interstitial"), at("Now trying to Load SA Interstitial"));
    EXPECT_LT(at("Now trying to Load SA Interstitial"), at("Now trying to Load SA Video"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(closed, 0);
}

TEST_F(SuperAwesomeTest, BannerShowsWhenLoadedAndIsMadeAfreshWhenItHasNothing) {
    asked();
    AdManager::SuperAStartBanners.raise();
    EXPECT_TRUE(log.contains("Show SA Banner is False"));
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids banner load 30001"}));
    KidsBannerAd* first = sa->bannerAd();
    first->callback()(kBanner, E::adLoaded);
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids banner play"}));
    first->callback()(kBanner, E::adFailedToLoad);  // only logged
    EXPECT_TRUE(asked().empty());

    first->setAvailableForTesting(true);
    AdManager::SuperAStartBanners.raise();
    EXPECT_TRUE(log.contains("Show SA Banner is True"));
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids banner play"}));

    sa->OnTEmpHideBannerAds();
    sa->OnTEmpShowBannerAds();
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids banner close", "kids banner play"}));
    EXPECT_EQ(sa->bannerAd(), first);

    first->setAvailableForTesting(false);
    sa->OnTEmpShowBannerAds();
    EXPECT_NE(sa->bannerAd(), first);
    EXPECT_EQ(asked(), (std::vector<std::string>{"kids banner load 30001"}));
}

TEST_F(SuperAwesomeTest, DisabledItHearsNothingButTheSdkStillReachesIt) {
    sa->object().setActive(false);
    asked();
    AdManager::ShowSuperAVideo.raise();
    AdManager::LoadSuperAInterstitual.raise();
    AdManager::SuperAStartBanners.raise();
    EXPECT_TRUE(asked().empty());
    video(E::adLoaded);  // the callbacks stay set
    EXPECT_TRUE(sa->canShowAds);
    // Once its object is gone, a late report reaches nobody.
    engine.destroy(sa->object());
    video(E::adClosed);
    EXPECT_EQ(closed, 0);
}

// The main menu entered again brings a second "AdManager" object with both adapters; it removes
// itself before they are enabled, so they ask the SDKs for nothing and the callbacks stay the
// first adapter's.
TEST(AdAdapterCopyTest, TheCopiesOnALaterAdManagerDoNothing) {
    std::vector<std::string> sdk;
    AdSystem::recordForTesting(&sdk);
    {
        GameHarness game(-1, "MainMenuScene");
        game.advance(1.5);
        auto* first = game.component<SuperAwesomeScript>("AdManager");
        ASSERT_NE(first, nullptr);
        sdk.clear();
        game.engine.loadScene("LevelScreenScene");
        game.engine.loadScene("MainMenuScene");
        game.advance(1.5);
        for (auto& call : sdk)
            EXPECT_EQ(call.find(" load "), std::string::npos) << call;  // no preload again
        int adapters = 0;
        for (auto* o : game.engine.objects())
            adapters += (o->get<SuperAwesomeScript>() != nullptr) +
                        (o->get<ads::AdmobController>() != nullptr);
        EXPECT_EQ(adapters, 2);
        first->canShowAds = false;
        KidsFullScreen::of("video").callback(first->placementIdVideo, E::adLoaded);
        EXPECT_TRUE(first->canShowAds);
    }
    AdSystem::recordForTesting(nullptr);
}
