/*
 * Connects the ad manager's class-level events to the two SDK ad objects and turns the SDK's
 * answers into one readiness flag and a few events. A load request only starts the work; the
 * result comes later to a handler, which raises or lowers admobInterstitualReceived. A show
 * request reads that flag, lowers it and schedules the next load. The banner runs on its own:
 * InitAds loads it and StartBanners allows it on screen, in either order.
 */
#include "ads/admob_controller.h"

#include "ads/ad_manager.h"
#include "ads/ad_music.h"
#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"

namespace ads {

using platform::Log;

void AdmobController::onEnable() {
    AdManager::LoadAdmobInterstitual.subscribe(this, &AdmobController::HandleLoadAdmobInterstitual);
    AdManager::InitAds.subscribe(this, &AdmobController::HandleInitAds);
    AdManager::ShowAdmobInterstitual.subscribe(this, &AdmobController::HandleShowAdmobInterstitual);
    AdManager::StartBanners.subscribe(this, &AdmobController::HandleStartBanners);
    // Lowered before the setup, because the interstitial made there is a new object that holds no
    // ad until its first load answers.
    admobInterstitualReceived = false;
    OnSetupAdmob();
}

void AdmobController::onDisable() {
    AdManager::LoadAdmobInterstitual.unsubscribe(this,
                                                 &AdmobController::HandleLoadAdmobInterstitual);
    AdManager::InitAds.unsubscribe(this, &AdmobController::HandleInitAds);
    AdManager::ShowAdmobInterstitual.unsubscribe(this,
                                                 &AdmobController::HandleShowAdmobInterstitual);
    AdManager::StartBanners.unsubscribe(this, &AdmobController::HandleStartBanners);
    if (interstitial) {
        interstitial->onAdLoaded.removeListener(
            this, &AdmobController::HandleinterstitialReceivedAdEvent);
        interstitial->onAdFailedToLoad.removeListener(
            this, &AdmobController::HandleinterstitialFailReceivedAdEvent);
        interstitial->onAdClosed.removeListener(this,
                                                &AdmobController::OnInterstitialClosedHandler);
    }
}

void AdmobController::OnSetupAdmob() {
    adUnitId_Banner = admobAndroidBanner;
    bannerView = std::make_unique<platform::BannerView>(
        adUnitId_Banner, platform::AdSize::SmartBanner, platform::AdPosition::Bottom);
    // Both requests ask for content rated G and are kept as members, because every later load
    // reuses them.
    request_Banner = platform::AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
    bannerView->onAdFailedToLoad.addListener(this, &AdmobController::HandleBannerFailToLoad);
    bannerView->onAdLoaded.addListener(this, &AdmobController::HandleBannerLoaded);

    adUnitId_Interstitial = admobAndroidInterstitual;
    interstitial = std::make_unique<platform::InterstitialAd>(adUnitId_Interstitial);
    // The handlers go on before loadAd below, so the first answer already finds its listeners.
    interstitial->onAdLoaded.addListener(this, &AdmobController::HandleinterstitialReceivedAdEvent);
    interstitial->onAdFailedToLoad.addListener(
        this, &AdmobController::HandleinterstitialFailReceivedAdEvent);
    interstitial->onAdClosed.addListener(this, &AdmobController::OnInterstitialClosedHandler);
    request_Interstitial =
        platform::AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
    interstitial->loadAd(request_Interstitial);
}

void AdmobController::HandleStartBanners() {
    Log::info("Starting BAnners");
    // Remembered for a banner that is still loading: HandleBannerLoaded reads it and shows the
    // banner when the load answers. The show call below serves a banner that has loaded already.
    canStartBanner = true;
    if (bannerView) bannerView->show();
}

void AdmobController::HandleInitAds() {
    Log::info("Init Admob");
    if (bannerView) bannerView->loadAd(request_Banner);
}

void AdmobController::HandleBannerLoaded() {
    Log::info("banner Ad Loaded  ");
    if (canStartBanner) bannerView->show();
}

void AdmobController::HandleBannerFailToLoad(const std::string& message) {
    Log::info("Banner Failed to load: " + message);
    BannerNotLoaded.raise();
}

void AdmobController::OnTempHideBanner() {
    if (bannerView) bannerView->hide();
}

void AdmobController::OnTempShowBanner() {
    if (bannerView) bannerView->show();
}

void AdmobController::HandleDestoryBanners() {
    if (bannerView) bannerView->hide();
}

void AdmobController::cacheInterstitual() {
    if (interstitial) interstitial->loadAd(request_Interstitial);
}

void AdmobController::HandleLoadAdmobInterstitual() {
    Log::info("loading AdmobInterstitual");
    if (interstitial) interstitial->loadAd(request_Interstitial);
}

void AdmobController::HandleinterstitialReceivedAdEvent() {
    admobInterstitualReceived = true;
}

void AdmobController::HandleinterstitialFailReceivedAdEvent(const std::string& message) {
    Log::info("Interstitial Failed to load: " + message);
    // No reload starts here. The next load comes from the ad manager's request, from
    // cacheInterstitual, or from the next show request, which finds the flag down and loads.
    admobInterstitualReceived = false;
}

void AdmobController::HandleShowAdmobInterstitual() {
    // Without a loaded ad the request becomes a load for a later show. Listeners hear
    // InterstitualNotLoaded and no AdsClosed, since nothing went on screen.
    if (!admobInterstitualReceived) {
        HandleLoadAdmobInterstitual();
        Log::info("No Ad Loaded ");
        InterstitualNotLoaded.raise();
        return;
    }
    Log::info("Showing AdmobInterstitual");
    InterstitualIsLoaded.raise();
    stopMusicForAd();
    bool shown = interstitial->show();
    // Lowered whether or not the show worked, so another request before the next load answers
    // takes the branch for no loaded ad.
    admobInterstitualReceived = false;
    if (!shown) {
        // The ad manager has already hidden the board and waits for a close that would never
        // come: report one, so the game goes on.
        Log::info("Interstitial could not be shown");
        AdsClosed.raise();
        startRoutine(callLoadInterstitual());
        return;
    }
    // Reached only when the ad went on screen; the failed show has returned above and is not
    // announced on the bus.
    platform::Bus::send(this, app::msg::ADMOBINTERSTITIALSHOWN, 1);
    startRoutine(callLoadInterstitual());
}

platform::Routine AdmobController::callLoadInterstitual() {
    // The wait runs from the show call, and both outcomes of the show start this routine. It
    // suspends only itself, so the show handler returns at once.
    co_await platform::WaitSeconds{3};
    HandleLoadAdmobInterstitual();
}

void AdmobController::OnInterstitialClosedHandler() {
    Log::info("OnClose Ads");
    // The same event as after a failed show, so a listener has one signal to go on with, however
    // the ad ended.
    AdsClosed.raise();
    admobInterstitualReceived = false;
}

}  // namespace ads
