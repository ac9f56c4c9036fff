// The ad manager in the game, with its real adapters over ad SDKs that only write down what
// they are asked: an ad closing (one next question, music and banner back), a later copy of
// the manager staying inert, and the scene points the buttons earn.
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

// The real adapters of the game's "AdManager" object over ad SDKs that only write down what
// they are asked, from before the game is made until the end of the test.
struct RecordedSdk {
    RecordedSdk() { platform::AdSystem::recordForTesting(&calls); }
    ~RecordedSdk() { platform::AdSystem::recordForTesting(nullptr); }
    bool has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    std::vector<std::string> calls;
};

// An ad closing in the game scene: 0.3 s later exactly one next question, the music back only
// when it is switched on, and the banner restored.
TEST(AdCloseTest, OneNextQuestionAfterAShortPauseAndMusicOnlyWhenOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        RecordedSdk sdk;
        GameHarness h(1, "GameScene");
        auto& general = *h.component<ads::AdmobController>("AdManager");
        h.advance(1.5);  // the shipped feed is read and set up
        auto* ads = AdManager::instance();
        ASSERT_NE(ads, nullptr);
        ads->IsNetworkAvail = ads->isAdsReady = true;
        ads->minSecondsBetweenFullScreen = 0;  // the floor has its own test
        ads->AdmobWeight = 100;
        ads->admobBanner = true;
        general.admobInterstitualReceived = true;
        int questions = 0;
        int tag = 0;
        app::GameDecider::OnQuestionFired.subscribe(HandlerKey::owned(&tag),
                                                    [&questions] { ++questions; });
        auto* decider = h.component<app::GameDecider>("GameManager");
        ASSERT_NE(decider, nullptr);
        decider->decideWhichGame();  // the loop asks before a question: the ad shows
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(sdk.has("general interstitial show"));
        EXPECT_FALSE(h.find("GameManager")->get<app::GameDecider>()->gameboard->activeSelf());

        auto* music = h.find("MusicManager");
        music->get<audio::MusicManager>()->musicStatus = musicOn;
        music->get<AudioSource>()->stop();  // as the adapter does before the ad
        ads->adPoints = 4;
        ads->scenePoints = 3;
        sdk.calls.clear();
        h.clearLog();
        ads::GeneralAdAdapter::AdsClosed.raise();
        EXPECT_TRUE(h.saw("Ads Closed"));
        EXPECT_FALSE(ads->isAdsReady);
        h.advance(0.25);
        EXPECT_EQ(questions, 0);
        h.advance(0.1);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(h.count("Reset Game"), 1);
        EXPECT_EQ(music->get<AudioSource>()->isPlaying(), musicOn);
        EXPECT_EQ(ads->adPoints, 0);
        EXPECT_EQ(ads->scenePoints, 0);
        EXPECT_EQ(sdk.calls, std::vector<std::string>{"general banner show"});
        h.advance(2);
        EXPECT_EQ(questions, 1);
    }
}

TEST(AdCloseTest, OutsideTheGameNoQuestionStartsButMusicAndBannerComeBack) {
    RecordedSdk sdk;
    GameHarness h(-1, "MainMenuScene");
    h.advance(1.5);
    auto* ads = AdManager::instance();
    ads->admobBanner = false;
    ads->saBanner = true;
    sdk.calls.clear();
    int questions = 0;
    int tag = 0;
    app::GameDecider::OnQuestionFired.subscribe(HandlerKey::owned(&tag),
                                                [&questions] { ++questions; });
    auto* music = h.find("MusicManager");
    ASSERT_NE(music, nullptr);
    music->get<audio::MusicManager>()->musicStatus = true;
    music->get<AudioSource>()->stop();  // as the adapter does before the ad
    ads::ChildrenAdAdapter::AdsClosed.raise();
    h.advance(0.5);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(h.count("Reset Game"), 0);
    EXPECT_TRUE(music->get<AudioSource>()->isPlaying());
    // The children's banner had nothing to show: a fresh one is loaded.
    EXPECT_EQ(sdk.calls, std::vector<std::string>{
                             "kids banner load " +
                             std::to_string(Settings::getInt("ads.kids.bannerPlacement"))});
}

// Entering the main menu again brings a second AdManager, which removes itself before it
// listens to anything; the first keeps its points.
TEST(AdManagerInstanceTest, ALaterCopyIsInert) {
    GameHarness h(-1, "MainMenuScene");
    h.step();
    auto* first = AdManager::instance();
    ASSERT_NE(first, nullptr);
    first->adPoints = 2;
    h.engine.loadScene("LevelScreenScene");
    h.engine.loadScene("MainMenuScene");
    h.step();
    EXPECT_EQ(AdManager::instance(), first);
    EXPECT_EQ(h.find("AdManager")->get<AdManager>(), first);
    int copies = 0;
    for (auto* o : h.engine.objects()) copies += o->get<AdManager>() != nullptr;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Bus::listenerCount(app::msg::QUESTIONOVER), 1);
    EXPECT_EQ(Bus::listenerCount(app::msg::OnNetWorkCheck), 1);
    EXPECT_EQ(first->adPoints, 2);
    // Nor does the copy's connectivity check probe again.
    EXPECT_EQ(h.count("net get " + Settings::getString("net.probe")), 1);
}

}  // namespace

namespace {

// The menu's Play button and the game's home button each earn a scene point; at the threshold
// an ad is tried at once, and the scene changes whether it shows or not.
TEST(AdScenePointsTest, TheButtonsThatChangeSceneEarnPoints) {
    RecordedSdk sdk;
    GameHarness h(1, "MainMenuScene");
    auto& general = *h.component<ads::AdmobController>("AdManager");
    h.advance(1.5);
    auto* ads = AdManager::instance();
    ads->IsNetworkAvail = true;
    ads->minSecondsBetweenFullScreen = 0;
    ads->numberOfScenesBetweenAds = 2;
    ads->AdmobWeight = 100;
    ads->firstQuestionFinished();
    sdk.calls.clear();

    h.component<app::PlayBtn>("PlayButton")->LoadLevel();
    EXPECT_EQ(h.engine.currentSceneName(), "LevelScreenScene");
    EXPECT_FLOAT_EQ(ads->scenePoints, 1);
    h.engine.loadScene("GameScene");
    h.step();

    // Due, nothing loaded: no ad, the points keep growing, and home still goes home.
    auto* home = h.engine.findComponent<app::HomeBtnPressed>();
    ASSERT_NE(home, nullptr);
    home->homeBtnPress();
    h.step(2);
    EXPECT_TRUE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->scenePoints, 2);
    EXPECT_EQ(sdk.calls, std::vector<std::string>{"general interstitial load"});
    EXPECT_EQ(h.engine.currentSceneName(), "MainMenuScene");

    // Loaded: the next press shows it and starts the scene points over.
    general.admobInterstitualReceived = true;
    sdk.calls.clear();
    h.component<app::PlayBtn>("PlayButton")->LoadLevel();
    EXPECT_EQ(h.engine.currentSceneName(), "LevelScreenScene");
    ASSERT_FALSE(sdk.calls.empty());
    EXPECT_EQ(sdk.calls.front(), "general interstitial show");
    EXPECT_FALSE(ads->isAdsReady);
    EXPECT_FLOAT_EQ(ads->scenePoints, 0);
}

}  // namespace
