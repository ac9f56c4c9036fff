#include "ads/ad_manager.h"

#include <cstdint>
#include <cstdio>

#include "ads/children_ad_adapter.h"
#include "ads/general_ad_adapter.h"
#include "app/game_decider.h"
#include "app/messages.h"
#include "audio/music_manager.h"
#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/long_lived.h"
#include "platform/core/random.h"
#include "platform/media/audio_source.h"

namespace ads {

using platform::Log;
using platform::MessageHandler;

AdManager::AdController AdManager::InitAds;
AdManager::AdmobControllerDelegate AdManager::StartBanners;
AdManager::AdmobControllerDelegate AdManager::LoadAdmobInterstitual;
AdManager::AdmobControllerDelegate AdManager::ShowAdmobInterstitual;
AdManager::SADelegate AdManager::SuperAStartBanners;
AdManager::SADelegate AdManager::ShowSuperAInterstitual;
AdManager::SADelegate AdManager::ShowSuperAVideo;
AdManager::SADelegate AdManager::LoadSuperAVideo;
AdManager::SADelegate AdManager::LoadSuperAInterstitual;

namespace {

platform::LongLived<AdManager> gInstance;

const bool kReset = platform::ClassState::onReset([] {
    for (platform::Event* e : std::initializer_list<platform::Event*>{
             &AdManager::InitAds, &AdManager::StartBanners, &AdManager::LoadAdmobInterstitual,
             &AdManager::ShowAdmobInterstitual, &AdManager::SuperAStartBanners,
             &AdManager::ShowSuperAInterstitual, &AdManager::ShowSuperAVideo,
             &AdManager::LoadSuperAVideo, &AdManager::LoadSuperAInterstitual})
        e->clear();
});

// Points are floats, thresholds integers: reached when the total is at least the threshold.
bool reached(float points, int threshold) {
    return points >= static_cast<float>(threshold);
}

}  // namespace

AdManager* AdManager::instance() {
    return gInstance.get();
}

void AdManager::onCreate() {
    gInstance.claim(*this);  // a later copy destroys its own object
}

void AdManager::onEnable() {
    GeneralAdAdapter::InterstitualNotLoaded.subscribe(this, &AdManager::AdmobInterstitualNotLoaded);
    GeneralAdAdapter::BannerNotLoaded.subscribe(this, &AdManager::AdmobBannerNotLoaded);
    GeneralAdAdapter::AdsClosed.subscribe(this, &AdManager::OnAdsWasClosed);
    ChildrenAdAdapter::AdsClosed.subscribe(this, &AdManager::OnAdsWasClosed);
    platform::Bus::addListener(app::msg::QUESTIONOVER,
                               MessageHandler::of(this, &AdManager::OnQuestionOver));
    platform::Bus::addListener(app::msg::OnSceneOver,
                               MessageHandler::of(this, &AdManager::OnSceneOver));
    platform::Bus::addListener(app::msg::OnNetWorkCheck,
                               MessageHandler::of(this, &AdManager::OnNetWorkCheck));
}

void AdManager::onDisable() {
    GeneralAdAdapter::InterstitualNotLoaded.unsubscribe(this,
                                                        &AdManager::AdmobInterstitualNotLoaded);
    GeneralAdAdapter::BannerNotLoaded.unsubscribe(this, &AdManager::AdmobBannerNotLoaded);
    GeneralAdAdapter::AdsClosed.unsubscribe(this, &AdManager::OnAdsWasClosed);
    ChildrenAdAdapter::AdsClosed.unsubscribe(this, &AdManager::OnAdsWasClosed);
    platform::Bus::removeListener(app::msg::QUESTIONOVER,
                                  MessageHandler::of(this, &AdManager::OnQuestionOver));
    platform::Bus::removeListener(app::msg::OnSceneOver,
                                  MessageHandler::of(this, &AdManager::OnSceneOver));
    platform::Bus::removeListener(app::msg::OnNetWorkCheck,
                                  MessageHandler::of(this, &AdManager::OnNetWorkCheck));
}

void AdManager::onStart() {
    lastFullScreenAt_ = platform::Time::time();
    // Switched off: nothing is fetched, loaded or asked for, and nothing about ads is logged.
    if (!platform::AdSettings::enabled()) return;
    platform::AdLayer::holdBanner(true);
    startRoutine(releaseBanner());
    startRoutine(OnCheckUpdate());
}

// The banner waits for the first finished question and for the first minutes of the run.
platform::Routine AdManager::releaseBanner() {
    co_await platform::WaitSeconds{bannerDelaySeconds};
    co_await platform::WaitUntil{[this] { return firstQuestionOver_; }};
    platform::AdLayer::holdBanner(false);
}

GeneralAdAdapter* AdManager::generalAdapter() const {
    return object().get<GeneralAdAdapter>();
}

ChildrenAdAdapter* AdManager::childrenAdapter() const {
    return object().get<ChildrenAdAdapter>();
}

void AdManager::OnQuestionOver(const platform::Message& m) {
    firstQuestionFinished();
    adPoints += m.asFloat();
    if (reached(adPoints, numberOfActivitiesBetweenAds)) {
        adPoints = 0;  // counting starts over at once; the ad stays due until it is shown
        isAdsReady = true;
    }
}

void AdManager::firstQuestionFinished() {
    if (firstQuestionOver_) return;
    firstQuestionOver_ = true;
    // Menu trips before the first finished question earn nothing.
    scenePoints = 0;
}

void AdManager::OnSceneOver(const platform::Message& m) {
    scenePoints += m.asFloat();
    if (!firstQuestionOver_) return;
    if (reached(scenePoints, numberOfScenesBetweenAds)) {
        isAdsReady = true;
        if (OnCheckAds()) scenePoints = 0;
    }
}

void AdManager::OnNetWorkCheck(const platform::Message& m) {
    IsNetworkAvail = m.asBool();
}

// 1..99: the generator's upper end 100 is never reached, so the last band is one narrower.
void AdManager::drawAd() {
    randomAd = platform::Random::range(1, 99);
}

// Bands in order, limits included: 1..A the general network, A+1..I the children's
// interstitial, I+1..V the children's video, above V none. Sums in 64 bits, so that no weight
// from the feed can overflow them.
AdManager::Band AdManager::bandFor(int draw) const {
    const std::int64_t a = AdmobWeight;
    const std::int64_t i = a + SuperAIntertitialWeight;
    const std::int64_t v = i + SuperAVideoWeight;
    if (draw <= a) return Band::General;
    if (draw <= i) return Band::ChildrenInterstitial;
    if (draw <= v) return Band::ChildrenVideo;
    return Band::Above;
}

void AdManager::fullScreenAsked() {
    lastFullScreenAt_ = platform::Time::time();
    char line[64];
    std::snprintf(line, sizeof line, "ad full-screen at %.1f s", lastFullScreenAt_);
    Log::trace(line);
}

bool AdManager::pastTheFloor() const {
    return platform::Time::time() - lastFullScreenAt_ >= minSecondsBetweenFullScreen;
}

bool AdManager::OnCheckAds() {
    drawAd();
    if (!IsNetworkAvail || !isAdsReady) return false;
    // Too soon after the last one: the ad stays due for a question past the floor.
    if (!pastTheFloor()) return false;
    const Band band = bandFor(randomAd);
    switch (band) {
        case Band::General: {
            Log::info("Going Admob Ads");
            auto* general = generalAdapter();
            if (!general || !general->admobInterstitualReceived) {
                LoadAdmobInterstitual.raise();
                return false;
            }
            adPoints = 0;
            isAdsReady = false;
            fullScreenAsked();
            ShowAdmobInterstitual.raise();
            hideBanner();
            return true;
        }
        case Band::ChildrenInterstitial:
        case Band::ChildrenVideo: {
            const bool video = band == Band::ChildrenVideo;
            Log::info(video ? "Going SA Ads Video" : "Going SA Ads Interstitial");
            auto* children = childrenAdapter();
            if (!children || !children->canShowAds) {
                // The load asked for is of the other kind, as the children's adapter expects.
                if (video) {
                    SAInterstitualAdsNotLoaded();
                } else {
                    SAVideoAdsNotLoaded();
                }
                return false;
            }
            adPoints = 0;
            isAdsReady = false;
            fullScreenAsked();
            (video ? ShowSuperAVideo : ShowSuperAInterstitual).raise();
            hideBanner();
            return true;
        }
        case Band::Above:
            break;
    }
    // The weights add up to less than 99 (all zero, negative, a typo in the feed): no ad this
    // time, the question starts, the banner stays as it is and the due ad stays due. Asking a
    // network to show here would put an ad over the question that starts.
    return false;
}

void AdManager::chooseNetwork() {
    drawAd();
    Log::info("Ad choice number is " + std::to_string(randomAd));
    if (!IsNetworkAvail) return;
    switch (bandFor(randomAd)) {
        case Band::General:
            ShowAdmobInterstitual.raise();
            break;
        case Band::Above:  // no band, no ad
            break;
        case Band::ChildrenInterstitial:
            ShowSuperAInterstitual.raise();
            break;
        case Band::ChildrenVideo:
            ShowSuperAVideo.raise();
            break;
    }
}

// When both networks are named for the banner, only the general one is addressed.
void AdManager::hideBanner() {
    if (admobBanner) {
        if (auto* general = generalAdapter()) general->OnTempHideBanner();
    } else if (saBanner) {
        if (auto* children = childrenAdapter()) children->OnTEmpHideBannerAds();
    }
}

void AdManager::OnGobackBanner() {
    if (admobBanner) {
        if (auto* general = generalAdapter()) general->OnTempShowBanner();
    } else if (saBanner) {
        if (auto* children = childrenAdapter()) children->OnTEmpShowBannerAds();
    }
}

void AdManager::OnAdsWasClosed() {
    Log::info("Ads Closed");
    isAdsReady = false;
    lastFullScreenAt_ = platform::Time::time();  // the floor counts from the end of the ad
    startRoutine(delayBackAudio());
}

platform::Routine AdManager::delayBackAudio() {
    co_await platform::WaitSeconds{0.3};
    // The adapter stopped the music for the ad.
    if (auto* music = platform::SceneObject::find(app::object::MusicManager)) {
        auto* manager = music->get<audio::MusicManager>();
        auto* source = music->get<platform::AudioSource>();
        if (manager && manager->musicStatus && source && !source->isPlaying()) source->play();
    }
    if (auto* game = platform::SceneObject::find(app::object::GameManager)) {
        if (auto* decider = game->get<app::GameDecider>()) {
            Log::info("Reset Game");
            decider->decideWhichGame();
        }
    }
    adPoints = 0;
    scenePoints = 0;
    OnGobackBanner();
}

void AdManager::AdmobBannerNotLoaded() {
    SuperAStartBanners.raise();
}

// The general network had nothing to show: the children's network fills the slot, preferring
// its video (which falls back to its interstitial by itself).
void AdManager::AdmobInterstitualNotLoaded() {
    if (ShowSuperAVideo.hasSubscribers()) {
        ShowSuperAVideo.raise();
    } else if (ShowSuperAInterstitual.hasSubscribers()) {
        ShowSuperAInterstitual.raise();
    }
}

void AdManager::SAVideoAdsNotLoaded() {
    LoadSuperAVideo.raise();
}

void AdManager::SAInterstitualAdsNotLoaded() {
    LoadSuperAInterstitual.raise();
}

}  // namespace ads
