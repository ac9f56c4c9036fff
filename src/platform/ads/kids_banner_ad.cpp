/*
 * Fetches a banner sized for the current screen, then shows it through AdLayer with this object as
 * the banner's owner. load() fills creative_ and play() leaves it in place, so the same ad can be
 * played again until close() or a load for another placement drops it. Events go through report(),
 * which delivers them later and only while the object exists.
 */
#include "platform/ads/kids_banner_ad.h"

#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_settings.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"

namespace platform {

KidsBannerAd::KidsBannerAd() : loader_(AdLoader::make("kids", "banner")) {}

KidsBannerAd::~KidsBannerAd() {
    *alive_ = false;
    loader_->cancel();
    AdLayer::hideBanner(this);
}

void KidsBannerAd::report(int placementId, KidsAdEvent event) {
    std::weak_ptr<bool> alive = alive_;
    AdSystem::post([this, alive, placementId, event] {
        // callback_ is read at delivery, so a callback set after the report still receives the
        // event.
        if (!alive.expired() && callback_) callback_(placementId, event);
    });
}

void KidsBannerAd::load(int placementId) {
    if (AdSystem::record("kids banner load " + std::to_string(placementId))) return;
    // Checked before the enabled switch, so an ad already held answers adAlreadyLoaded even with
    // ads off.
    if (creative_ && placementId == placement_)
        return report(placementId, KidsAdEvent::adAlreadyLoaded);
    if (!AdSettings::enabled()) return report(placementId, KidsAdEvent::adFailedToLoad);
    // Changed only past the early returns, so a refused load leaves the old ad paired with its own
    // placement.
    placement_ = placementId;
    creative_.reset();
    int width = Screen::width();
    // Adding 0.5 rounds to the nearest pixel: 60.75 becomes 61, where the cast alone gives 60.
    int height = static_cast<int>(AdLayer::bannerHeight() * Camera::main().pixelsPerUnit() + 0.5f);
    std::string address = AdServer::address(AdSettings::kidsServer(), "banner", "json",
                                            {{"placement", std::to_string(placementId)},
                                             {"width", std::to_string(width)},
                                             {"height", std::to_string(height)}},
                                            test_);
    std::weak_ptr<bool> alive = alive_;
    loader_->load(address, 0, test_, [this, alive, placementId](const AdLoader::Result& r) {
        if (alive.expired()) return;
        using O = AdLoader::Result::Outcome;
        if (r.outcome == O::Loaded) creative_ = r.creative;
        report(placementId, r.outcome == O::Loaded  ? KidsAdEvent::adLoaded
                            : r.outcome == O::Empty ? KidsAdEvent::adEmpty
                                                    : KidsAdEvent::adFailedToLoad);
    });
}

void KidsBannerAd::play() {
    if (AdSystem::record("kids banner play")) return;
    if (!creative_) return report(placement_, KidsAdEvent::adFailedToShow);
    // Copied so a later click names the placement shown, even if load() has since changed
    // placement_.
    int placement = placement_;
    std::weak_ptr<bool> alive = alive_;
    AdLayer::showBanner(this, creative_, [this, alive, placement] {
        if (!alive.expired()) report(placement, KidsAdEvent::adClicked);
    });
    report(placement_, KidsAdEvent::adShown);
}

void KidsBannerAd::close() {
    if (AdSystem::record("kids banner close")) return;
    AdLayer::hideBanner(this);
    creative_.reset();
}

}  // namespace platform
