/*
 * Loads one ad for a unit id and hands it to the full-screen ad layer. creative_ is the state
 * between the two steps: a successful load fills it, and a failed load or an accepted show empties
 * it. Outcomes reach listeners through AdSystem::post, and each callback first checks a weak_ptr
 * to alive_, so one that runs after this object is gone does nothing.
 */
#include "platform/ads/interstitial_ad.h"

#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/log.h"

namespace platform {

InterstitialAd::InterstitialAd(std::string unitId)
    : unitId_(std::move(unitId)), loader_(AdLoader::make("general", "interstitial")) {}

InterstitialAd::~InterstitialAd() {
    *alive_ = false;
    loader_->cancel();
}

void InterstitialAd::loadAd(const AdRequest& request) {
    if (AdSystem::record("general interstitial load")) return;
    std::weak_ptr<bool> alive = alive_;
    if (!AdSettings::enabled()) {
        creative_.reset();
        AdSystem::post([this, alive] {
            if (!alive.expired()) onAdFailedToLoad.invoke("ads are switched off");
        });
        return;
    }
    AdServer::Params params{{"unit", unitId_}};
    for (auto& [k, v] : request.extras()) params.emplace_back(k, v);
    bool test = AdSettings::generalTestMode();
    std::string address =
        AdServer::address(AdSettings::generalServer(), "interstitial", "json", params, test);
    // A load already on its way answers for this request too.
    loader_->load(address, AdSettings::interstitialMinSeconds(), test,
                  [this, alive](const AdLoader::Result& r) {
                      if (alive.expired()) return;
                      if (r.outcome == AdLoader::Result::Outcome::Loaded) {
                          creative_ = r.creative;
                          // The object may be destroyed between this post and its delivery, so the
                          // posted callback checks alive again.
                          AdSystem::post([this, alive] {
                              if (!alive.expired()) onAdLoaded.invoke();
                          });
                          return;
                      }
                      creative_.reset();
                      // r is only a reference, so the text is copied for the later callback.
                      std::string message = r.message;
                      AdSystem::post([this, alive, message] {
                          if (!alive.expired()) onAdFailedToLoad.invoke(message);
                      });
                  });
}

bool InterstitialAd::show() {
    // A recorded call counts as shown, yet creative_ stays loaded.
    if (AdSystem::record("general interstitial show")) return true;
    if (!creative_) {
        Log::info("interstitial not ready");
        return false;
    }
    std::weak_ptr<bool> alive = alive_;
    AdLayer::Hooks hooks;
    hooks.closed = [this, alive] {
        AdSystem::post([this, alive] {
            if (!alive.expired()) onAdClosed.invoke();
        });
    };
    if (!AdLayer::showFullScreen(creative_, std::move(hooks))) return false;
    // Dropped only after the layer accepts it; a refused show keeps the ad for another try.
    creative_.reset();  // shown once per load
    return true;
}

}  // namespace platform
