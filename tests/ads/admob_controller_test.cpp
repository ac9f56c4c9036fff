// The general network's adapter against a recording SDK: what it asks for, its flag, the
// music, its events and the reload after a show.
#include "ads/admob_controller.h"

#include "ad_adapter_fixture.h"

using namespace platform;
using ads::AdManager;
using ads::AdmobController;
using ads::GeneralAdAdapter;

namespace {

class AdmobTest : public AdAdapterTest {
  protected:
    void SetUp() override {
        AdAdapterTest::SetUp();
        auto& o = engine.createObject("AdManager");
        o.setActive(false);  // the editor values go in before it is enabled
        admob = &o.add<AdmobController>();
        admob->admobAndroidBanner = "ca-app-pub-0000000000000000/1000000001";
        admob->admobAndroidInterstitual = "ca-app-pub-0000000000000000/1000000002";
        o.setActive(true);
        engine.step();
        struct Hook {
            GeneralAdAdapter::AdmobReturn* event;
            int* count;
        };
        for (Hook h : {Hook{&GeneralAdAdapter::InterstitualNotLoaded, &notLoaded},
                       Hook{&GeneralAdAdapter::InterstitualIsLoaded, &isLoaded},
                       Hook{&GeneralAdAdapter::BannerNotLoaded, &bannerFailed},
                       Hook{&GeneralAdAdapter::AdsClosed, &closed}})
            h.event->subscribe(HandlerKey::owned(this, static_cast<int>(h.count - &notLoaded)),
                               [count = h.count] { ++*count; });
    }
    void loaded() {
        admob->interstitialAd()->onAdLoaded.invoke();
        ASSERT_TRUE(admob->admobInterstitualReceived);
    }

    AdmobController* admob = nullptr;
    int notLoaded = 0, isLoaded = 0, bannerFailed = 0, closed = 0;
};

}  // namespace

TEST_F(AdmobTest, SetUpLoadsTheInterstitialAtOnceAndTheBannerOnlyOnInitAds) {
    EXPECT_EQ(asked(), (std::vector<std::string>{"general interstitial load"}));
    EXPECT_EQ(admob->banner()->unitId(), "ca-app-pub-0000000000000000/1000000001");
    EXPECT_EQ(admob->interstitialAd()->unitId(), "ca-app-pub-0000000000000000/1000000002");
    EXPECT_FALSE(admob->admobInterstitualReceived);

    AdManager::StartBanners.raise();
    EXPECT_TRUE(log.contains("Starting BAnners"));
    EXPECT_TRUE(admob->bannerAllowed());
    EXPECT_EQ(asked(), (std::vector<std::string>{"general banner show"}));
    AdManager::InitAds.raise();
    EXPECT_TRUE(log.contains("Init Admob"));
    EXPECT_EQ(asked(), (std::vector<std::string>{"general banner load"}));
    admob->banner()->onAdLoaded.invoke();
    EXPECT_TRUE(log.contains("banner Ad Loaded  "));
    EXPECT_EQ(asked(), (std::vector<std::string>{"general banner show"}));

    // Around a full-screen ad, and a failed banner: reported once per failure, never retried.
    admob->OnTempHideBanner();
    admob->OnTempShowBanner();
    EXPECT_EQ(asked(), (std::vector<std::string>{"general banner hide", "general banner show"}));
    admob->banner()->onAdFailedToLoad.invoke("No fill");
    admob->banner()->onAdFailedToLoad.invoke("No fill");
    EXPECT_EQ(bannerFailed, 2);
    EXPECT_TRUE(log.contains("Banner Failed to load: No fill"));
    EXPECT_TRUE(asked().empty());
}

TEST_F(AdmobTest, ShowWithNothingLoadedLoadsAndSaysSoInTheSameCall) {
    asked();
    AdManager::ShowAdmobInterstitual.raise();
    EXPECT_EQ(notLoaded, 1);
    EXPECT_EQ(asked(), (std::vector<std::string>{"general interstitial load"}));
    EXPECT_TRUE(log.contains("loading AdmobInterstitual"));
    EXPECT_TRUE(log.contains("No Ad Loaded "));
    EXPECT_EQ(isLoaded, 0);
    EXPECT_TRUE(messages.empty());

    // A failed load leaves the flag down and asks nothing more.
    admob->interstitialAd()->onAdFailedToLoad.invoke("HTTP 500");
    EXPECT_FALSE(admob->admobInterstitualReceived);
    EXPECT_TRUE(log.contains("Interstitial Failed to load: HTTP 500"));
    EXPECT_TRUE(asked().empty());
}

TEST_F(AdmobTest, ShowPausesTheMusicAndReloadsOnceThreeSecondsLater) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        musicManager->musicStatus = musicOn;
        music->play();
        loaded();
        asked();
        messages.clear();
        AdManager::ShowAdmobInterstitual.raise();
        EXPECT_EQ(asked(), (std::vector<std::string>{"general interstitial show"}));
        EXPECT_EQ(isLoaded, musicOn ? 1 : 2);
        EXPECT_TRUE(log.contains("Showing AdmobInterstitual"));
        EXPECT_EQ(music->isPlaying(), !musicOn);
        EXPECT_FALSE(admob->admobInterstitualReceived);
        EXPECT_EQ(messages, (std::vector<std::string>{"ADMOBINTERSTITIALSHOWN int 1"}));

        engine.advance(2.9);
        EXPECT_TRUE(asked().empty());
        engine.advance(0.2);
        EXPECT_EQ(asked(), (std::vector<std::string>{"general interstitial load"}));
        engine.advance(10);
        EXPECT_TRUE(asked().empty());

        // The reload finished while the ad was up; the close still leaves the flag down.
        loaded();
        admob->interstitialAd()->onAdClosed.invoke();
        EXPECT_EQ(closed, musicOn ? 1 : 2);
        EXPECT_FALSE(admob->admobInterstitualReceived);
        EXPECT_TRUE(log.contains("OnClose Ads"));
    }
}

TEST_F(AdmobTest, DisabledItHearsNothing) {
    admob->object().setActive(false);
    asked();
    AdManager::ShowAdmobInterstitual.raise();
    AdManager::LoadAdmobInterstitual.raise();
    AdManager::StartBanners.raise();
    AdManager::InitAds.raise();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(notLoaded, 0);
    // Its interstitial handlers are gone too; the banner's stay.
    EXPECT_EQ(admob->interstitialAd()->onAdLoaded.listenerCount(), 0);
    EXPECT_EQ(admob->interstitialAd()->onAdClosed.listenerCount(), 0);
    EXPECT_EQ(admob->banner()->onAdFailedToLoad.listenerCount(), 1);
}

// The flag says loaded but the SDK cannot show (its ad went, or another ad is up): the ad
// manager has already hidden the board, so the adapter reports a close and the game goes on.
TEST_F(AdmobTest, AShowTheSdkRefusesCountsAsClosed) {
    AdSystem::recordForTesting(nullptr);  // the real SDK, which has nothing loaded
    admob->admobInterstitualReceived = true;
    AdManager::ShowAdmobInterstitual.raise();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(admob->admobInterstitualReceived);
    EXPECT_TRUE(log.contains("Interstitial could not be shown"));
    AdSystem::recordForTesting(&sdk);
    asked();
    engine.advance(3.1);
    EXPECT_EQ(asked(), (std::vector<std::string>{"general interstitial load"}));
}
