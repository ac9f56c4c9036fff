/*
 * Shows, reloads and tracks the children's network's ads, driven from two sides. The ad manager's
 * events ask for a show or a load, and the SDK's codes come back through callbackOf to one method
 * for each format. A full-screen code first updates that format's own ready flag in trackReady,
 * then the shared canShowAds in fullScreenCallback, which also raises AdsClosed and asks for the
 * next load. A show needs both flags up and lowers the shared one at once; the format's own flag
 * falls when the SDK's code arrives.
 */
#include "ads/super_awesome_script.h"

#include "ads/ad_manager.h"
#include "ads/ad_music.h"
#include "app/messages.h"
#include "platform/ads/kids_interstitial_ad.h"
#include "platform/ads/kids_video_ad.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"

namespace ads {

using platform::KidsAdEvent;
using platform::KidsInterstitialAd;
using platform::KidsVideoAd;
using platform::Log;

namespace {

// The SDK's callbacks are class-level and outlive any one adapter: they reach the adapter
// only while its object exists.
template <void (SuperAwesomeScript::*Method)(int, KidsAdEvent)>
platform::KidsAdCallback callbackOf(SuperAwesomeScript* adapter) {
    // Captured by value in place of the raw pointer: once the object is gone, get() gives null and
    // the code is dropped.
    platform::Ref<SuperAwesomeScript> ref(adapter);
    return [ref](int placementId, KidsAdEvent event) {
        if (SuperAwesomeScript* a = ref.get()) (a->*Method)(placementId, event);
    };
}

}  // namespace

void SuperAwesomeScript::onEnable() {
    AdManager::SuperAStartBanners.subscribe(this, &SuperAwesomeScript::ShowSuperABanner);
    AdManager::ShowSuperAInterstitual.subscribe(this, &SuperAwesomeScript::ShowSuperAInterstitial);
    AdManager::ShowSuperAVideo.subscribe(this, &SuperAwesomeScript::OnShowSuperAVideo);
    AdManager::LoadSuperAVideo.subscribe(this, &SuperAwesomeScript::OnLoadDSAVideoAds);
    AdManager::LoadSuperAInterstitual.subscribe(this, &SuperAwesomeScript::OnLoadSAInterstitial);
    OnLoadAll();
    canShowAds = false;  // the loads answer later
}

// Only the ad manager's requests stop here. The SDK callbacks stay set, so codes still update the
// flags while the object exists.
void SuperAwesomeScript::onDisable() {
    AdManager::SuperAStartBanners.unsubscribe(this, &SuperAwesomeScript::ShowSuperABanner);
    AdManager::ShowSuperAInterstitual.unsubscribe(this,
                                                  &SuperAwesomeScript::ShowSuperAInterstitial);
    AdManager::ShowSuperAVideo.unsubscribe(this, &SuperAwesomeScript::OnShowSuperAVideo);
    AdManager::LoadSuperAVideo.unsubscribe(this, &SuperAwesomeScript::OnLoadDSAVideoAds);
    AdManager::LoadSuperAInterstitual.unsubscribe(this, &SuperAwesomeScript::OnLoadSAInterstitial);
}

void SuperAwesomeScript::OnLoadAll() {
    // Test mode goes on before the loads at the end of this method. The banner is a separate
    // object and gets its own switch in OnLoadBanner.
    if (TestMode) {
        KidsInterstitialAd::enableTestMode();
        KidsVideoAd::enableTestMode();
    }
    OnLoadBanner(true);
    KidsInterstitialAd::setOrientationLandscape();
    KidsVideoAd::setOrientationLandscape();
    KidsVideoAd::enableCloseButton();
    OnLoadDSAVideoAds();
    OnLoadSAInterstitial();
}

// Two steps behind one parameter: true makes and configures a new banner without loading it, false
// loads the placement into the existing one. A new banner therefore needs true and then false, and
// false must not come before the first true, while the pointer is still null.
void SuperAwesomeScript::OnLoadBanner(bool ifFirst) {
    if (ifFirst) {
        banner = std::make_unique<platform::KidsBannerAd>();
        if (TestMode) banner->enableTestMode();
        banner->setConfigurationProduction();
        banner->setCallback(callbackOf<&SuperAwesomeScript::bannerCallback>(this));
        return;
    }
    banner->load(placementIdBanner);
}

void SuperAwesomeScript::bannerCallback(int placementId, KidsAdEvent event) {
    if (event == KidsAdEvent::adLoaded) {
        // Both places that load the banner want it on screen, so it plays as soon as the load
        // answers.
        banner->play();
        return;
    }
    Log::info("SA banner event " + std::to_string(static_cast<int>(event)) + " for " +
              std::to_string(placementId));
}

void SuperAwesomeScript::ShowSuperABanner() {
    bool available = banner->hasAdAvailable();
    Log::info(std::string("Show SA Banner is ") + (available ? "True" : "False"));
    if (available) {
        banner->play();
    } else {
        OnLoadBanner(false);
    }
}

void SuperAwesomeScript::OnTEmpHideBannerAds() {
    banner->close();
}

void SuperAwesomeScript::OnTEmpShowBannerAds() {
    // After the close the banner may still hold an ad, which plays again. Otherwise a new banner
    // object replaces the old one and loads, and bannerCallback plays it later.
    if (banner->hasAdAvailable()) {
        banner->play();
        return;
    }
    OnLoadBanner(true);
    OnLoadBanner(false);
}

// One flag stands for both formats, so each show also asks whether its own format said it holds
// an ad: a loaded video must not send the child into an interstitial that never filled (a dark
// veil, the music stopped and started, for nothing).
void SuperAwesomeScript::ShowSuperAInterstitial() {
    if (canShowAds && interstitialReady_) {
        stopMusicForAd();
        KidsInterstitialAd::play(placementIdInterstitial);
        // Lowered without waiting for the SDK's code, so a second request right after this one is
        // refused. The flag is shared, so this also holds back a video until a loaded or
        // already-loaded code raises it.
        canShowAds = false;
        platform::Bus::send(this, app::msg::SUPERAWESOMEINTERSTITIALSHOWN, 1);
    } else {
        Log::info("Fail Show SA Interstitial");
    }
    Log::info("Now trying to Load SA Interstitial");
    // Follows both branches, so a refused show also asks for the ad that a later one needs.
    OnLoadSAInterstitial();
}

void SuperAwesomeScript::OnShowSuperAVideo() {
    if (canShowAds && videoReady_) {
        stopMusicForAd();
        KidsVideoAd::play(placementIdVideo);
        canShowAds = false;
        platform::Bus::send(this, app::msg::SUPERAWESOMEVIDEOSHOWN, 1);
    } else {
        Log::info("Fail Show SA Video");
        // With canShowAds up, videoReady_ down and interstitialReady_ up, the interstitial plays
        // here, which matches canShow(true) answering true. With canShowAds down nothing is shown,
        // and both formats are asked to load again.
        ShowSuperAInterstitial();
    }
    Log::info("Now trying to Load SA Video");
    OnLoadDSAVideoAds();
}

void SuperAwesomeScript::OnLoadDSAVideoAds() {
    KidsVideoAd::load(placementIdVideo);
    // Setting the callback after the load is in time, because the SDK delivers its codes at the
    // start of a frame and not from inside load.
    KidsVideoAd::setCallback(callbackOf<&SuperAwesomeScript::videoCallback>(this));
}

void SuperAwesomeScript::OnLoadSAInterstitial() {
    KidsInterstitialAd::load(placementIdInterstitial);
    KidsInterstitialAd::setCallback(callbackOf<&SuperAwesomeScript::interstitialCallback>(this));
}

void SuperAwesomeScript::videoCallback(int placementId, KidsAdEvent event) {
    // Comes first, so that when fullScreenCallback raises AdsClosed the listeners already find
    // this format's flag down.
    trackReady(videoReady_, event);
    fullScreenCallback(placementId, event, &KidsVideoAd::load);
}

void SuperAwesomeScript::interstitialCallback(int placementId, KidsAdEvent event) {
    trackReady(interstitialReady_, event);
    fullScreenCallback(placementId, event, &KidsInterstitialAd::load);
}

// Whether a format holds an ad, from its own codes: loaded or "already loaded" until it is
// shown, fails to load or to show, or closes.
void SuperAwesomeScript::trackReady(bool& ready, KidsAdEvent event) {
    switch (event) {
        case KidsAdEvent::adLoaded:
        case KidsAdEvent::adAlreadyLoaded:
            ready = true;
            break;
        case KidsAdEvent::adFailedToLoad:
        case KidsAdEvent::adEmpty:
        case KidsAdEvent::adShown:
        case KidsAdEvent::adFailedToShow:
        case KidsAdEvent::adClosed:
            ready = false;
            break;
        // Neither code tells whether the format holds an ad, so the flag keeps its value; adShown
        // has already lowered it for the ad on screen.
        case KidsAdEvent::adClicked:
        case KidsAdEvent::adEnded:
            break;
    }
}

// An ordinary round: adLoaded raises canShowAds, the show lowers it, adShown asks for the next ad,
// and adClosed lowers the flag again, raises AdsClosed and asks once more. The answer
// adAlreadyLoaded then raises it for the next show.
void SuperAwesomeScript::fullScreenCallback(int placementId, KidsAdEvent event,
                                            void (*reload)(int)) {
    const std::string id = std::to_string(placementId);
    switch (event) {
        case KidsAdEvent::adLoaded:
            Log::info("Ad loaded for " + id);
            canShowAds = true;
            break;
        case KidsAdEvent::adFailedToLoad:
            Log::info("adFailedToLoad for " + id);
            canShowAds = false;
            reload(placementId);
            break;
        case KidsAdEvent::adShown:
            Log::info("adShown for " + id);
            reload(placementId);
            break;
        case KidsAdEvent::adFailedToShow:
            Log::info("adFailedToShow for " + id);
            // Lowered before the event, so a listener that reads the flag while handling AdsClosed
            // does not count on the ad that just failed.
            canShowAds = false;
            AdsClosed.raise();
            reload(placementId);
            break;
        case KidsAdEvent::adClosed:
            canShowAds = false;
            AdsClosed.raise();
            reload(placementId);
            break;
        case KidsAdEvent::adAlreadyLoaded:
            // The network still holds a loaded ad: after a close the reload asked for answers
            // this, and without it the flag would stay down for good. Only while an ad of
            // either format can really show, though.
            Log::info("Ad already loaded for " + id);
            canShowAds = true;
            break;
        // An empty answer starts no reload and leaves canShowAds alone. trackReady has already
        // lowered the format's own flag, which is enough to refuse its show.
        case KidsAdEvent::adEmpty:
        case KidsAdEvent::adClicked:
        case KidsAdEvent::adEnded:
            break;
    }
}

}  // namespace ads
