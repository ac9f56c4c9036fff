// One loaded ad, ready to show: the picture (banners, interstitials) or the prepared video,
// its click-through address and how long it stays before it can be closed.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/video_clip.h"
#include "platform/media/sprite.h"

namespace platform {

struct AdCreative {
    std::string network;  // "general" or "kids"
    std::string format;   // "banner", "interstitial" or "video"
    std::shared_ptr<Sprite> picture;
    std::shared_ptr<VideoClip> video;
    float aspect = 1;       // width / height as shown
    std::string click;      // "" when a tap opens nothing
    double minSeconds = 0;  // before the close control appears
    bool test = false;      // marked "Test ad"
};

}  // namespace platform
