// The general ad network's banner: made with a unit id, a size and a position, then loaded with
// an AdRequest and shown or hidden. A load that succeeds while the banner is meant to be shown
// appears at once; hide() keeps the loaded ad for the next show(). Events arrive on the main
// thread at the start of a frame (AdSystem): onAdLoaded, onAdFailedToLoad(message).
#pragma once

#include <memory>
#include <string>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_loader.h"
#include "platform/ads/ad_request.h"
#include "platform/media/listeners.h"

namespace platform {

enum class AdSize { SmartBanner };  // the screen's width, a height that suits the screen
enum class AdPosition { Bottom };

class BannerView {
  public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    bool isLoaded() const { return creative_ != nullptr; }
    bool isShowing() const;
    const std::string& unitId() const { return unitId_; }

    Listeners<> onAdLoaded;
    Listeners<const std::string&> onAdFailedToLoad;

  private:
    void loaded(const AdLoader::Result& result);
    std::string unitId_;
    bool visible_ = false;
    std::shared_ptr<AdCreative> creative_;
    std::shared_ptr<AdLoader> loader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
