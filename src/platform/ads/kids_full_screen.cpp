#include "platform/ads/kids_full_screen.h"

#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/class_state.h"

namespace platform {
namespace {

std::unique_ptr<KidsFullScreen>& slot(const std::string& format) {
    static std::unique_ptr<KidsFullScreen> interstitial, video;
    return format == "video" ? video : interstitial;
}

// Class-level SDK state starts over with every engine (every test).
const bool registered = ClassState::onReset([] {
    slot("interstitial").reset();
    slot("video").reset();
});

}  // namespace

KidsFullScreen& KidsFullScreen::of(const std::string& format) {
    (void)registered;
    auto& s = slot(format);
    if (!s) s.reset(new KidsFullScreen(format == "video" ? "video" : "interstitial"));
    return *s;
}

void KidsFullScreen::report(int placementId, KidsAdEvent event) {
    std::weak_ptr<bool> alive = alive_;
    // The callback in place when the event is delivered gets it, as with a callback the SDK
    // holds and calls from its own thread.
    AdSystem::post([this, alive, placementId, event] {
        if (!alive.expired() && callback) callback(placementId, event);
    });
}

void KidsFullScreen::load(int placementId) {
    if (AdSystem::record("kids " + format_ + " load " + std::to_string(placementId))) return;
    Placement& p = placements_[placementId];
    if (p.creative) return report(placementId, KidsAdEvent::adAlreadyLoaded);
    if (!AdSettings::enabled()) return report(placementId, KidsAdEvent::adFailedToLoad);
    if (!p.loader) p.loader = AdLoader::make("kids", format_);
    bool video = format_ == "video";
    std::string address =
        AdServer::address(AdSettings::kidsServer(), format_, video ? "xml" : "json",
                          {{"placement", std::to_string(placementId)}}, test);
    double minSeconds =
        video ? AdSettings::videoMinSeconds() : AdSettings::interstitialMinSeconds();
    std::weak_ptr<bool> alive = alive_;
    // A load already on its way answers for this one too.
    p.loader->load(address, minSeconds, test,
                   [this, alive, placementId](const AdLoader::Result& r) {
                       if (alive.expired()) return;
                       using O = AdLoader::Result::Outcome;
                       if (r.outcome == O::Loaded) placements_[placementId].creative = r.creative;
                       report(placementId, r.outcome == O::Loaded  ? KidsAdEvent::adLoaded
                                           : r.outcome == O::Empty ? KidsAdEvent::adEmpty
                                                                   : KidsAdEvent::adFailedToLoad);
                   });
}

bool KidsFullScreen::hasAdAvailable(int placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.creative;
}

void KidsFullScreen::play(int placementId) {
    if (AdSystem::record("kids " + format_ + " play " + std::to_string(placementId))) return;
    auto it = placements_.find(placementId);
    if (it == placements_.end() || !it->second.creative)
        return report(placementId, KidsAdEvent::adFailedToShow);
    std::weak_ptr<bool> alive = alive_;
    AdLayer::Hooks hooks;
    hooks.closeButton = format_ != "video" || closeButton;
    hooks.clicked = [this, alive, placementId] {
        if (!alive.expired()) report(placementId, KidsAdEvent::adClicked);
    };
    hooks.ended = [this, alive, placementId] {
        if (!alive.expired()) report(placementId, KidsAdEvent::adEnded);
    };
    hooks.closed = [this, alive, placementId] {
        if (!alive.expired()) report(placementId, KidsAdEvent::adClosed);
    };
    // A picture is up at once; a video once it is ready to play, a few frames later. A video
    // that turns out not to play is a show that could not happen, as when nothing is loaded.
    hooks.shown = [this, alive, placementId] {
        if (!alive.expired()) report(placementId, KidsAdEvent::adShown);
    };
    hooks.failed = [this, alive, placementId] {
        if (!alive.expired()) report(placementId, KidsAdEvent::adFailedToShow);
    };
    if (!AdLayer::showFullScreen(it->second.creative, std::move(hooks)))
        return report(placementId, KidsAdEvent::adFailedToShow);
    it->second.creative.reset();  // shown once per load
}

}  // namespace platform
