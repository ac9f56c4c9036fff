/*
 * Turns a load request into an ad server address, passes it to the loader and keeps the creative
 * that comes back. visible_ holds what the game asked for, so show() and a finished load may come
 * in either order. Callbacks carry a weak reference to alive_ and do nothing once the banner is
 * gone.
 */
#include "platform/ads/banner_view.h"

#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_settings.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"

namespace platform {

BannerView::BannerView(std::string unitId, AdSize, AdPosition)
    : unitId_(std::move(unitId)), loader_(AdLoader::make("general", "banner")) {}

BannerView::~BannerView() {
    *alive_ = false;
    loader_->cancel();
    AdLayer::hideBanner(this);
}

void BannerView::loadAd(const AdRequest& request) {
    if (AdSystem::record("general banner load")) return;
    std::weak_ptr<bool> alive = alive_;
    if (!AdSettings::enabled()) {
        AdSystem::post([this, alive] {
            if (!alive.expired()) onAdFailedToLoad.invoke("ads are switched off");
        });
        return;
    }
    int width = Screen::width();
    // World units to pixels; adding 0.5 before the cast rounds to the nearest, so 76.8 gives 77
    // and not 76.
    int height = static_cast<int>(AdLayer::bannerHeight() * Camera::main().pixelsPerUnit() + 0.5f);
    AdServer::Params params{
        {"unit", unitId_}, {"width", std::to_string(width)}, {"height", std::to_string(height)}};
    // Extras are appended, not merged: one named "unit" would stand beside the banner's own.
    for (auto& [k, v] : request.extras()) params.emplace_back(k, v);
    bool test = AdSettings::generalTestMode();
    std::string address =
        AdServer::address(AdSettings::generalServer(), "banner", "json", params, test);
    loader_->load(address, 0, test, [this, alive](const AdLoader::Result& r) {
        if (!alive.expired()) loaded(r);
    });
}

void BannerView::loaded(const AdLoader::Result& result) {
    std::weak_ptr<bool> alive = alive_;
    if (result.outcome == AdLoader::Result::Outcome::Loaded) {
        creative_ = result.creative;
        // Done before the event is queued, so the layer already has the ad when onAdLoaded
        // handlers run.
        if (visible_) AdLayer::showBanner(this, creative_, nullptr);
        AdSystem::post([this, alive] {
            if (!alive.expired()) onAdLoaded.invoke();
        });
        return;
    }
    // Copied because the queued event runs after `result` may be gone. An earlier creative_ stays
    // in place when a reload fails.
    std::string message = result.message;
    AdSystem::post([this, alive, message] {
        if (!alive.expired()) onAdFailedToLoad.invoke(message);
    });
}

void BannerView::show() {
    if (AdSystem::record("general banner show")) return;
    // Set even with nothing loaded yet: loaded() reads it and shows the ad on arrival.
    visible_ = true;
    if (creative_) AdLayer::showBanner(this, creative_, nullptr);
}

void BannerView::hide() {
    if (AdSystem::record("general banner hide")) return;
    visible_ = false;
    AdLayer::hideBanner(this);
}

bool BannerView::isShowing() const {
    return AdLayer::bannerShown(this);
}

}  // namespace platform
