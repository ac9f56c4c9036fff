// One loaded ad, ready to show: the picture (banners, interstitials) or the video, its
// click-through address and how long it stays before it can be closed. A full-screen picture
// waits as its file (checked to decode while loading) and is decoded when it is shown:
// decoded, a 1024 x 768 picture is 3 MiB for as long as the ad waits. A video waits as its file
// too (VideoClip, checked to be WebM or MP4) and is decoded with FFmpeg only when shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/video_clip.h"
#include "platform/media/outside_picture.h"
#include "platform/media/picture_budget.h"
#include "platform/media/sprite.h"

namespace platform {

struct AdCreative {
    AdCreative() = default;
    AdCreative(const AdCreative&) = delete;
    AdCreative& operator=(const AdCreative&) = delete;
    // Its pictures' share of the budget of outside pictures goes with it.
    ~AdCreative() { PictureBudget::release(this); }

    std::string network;              // "general" or "kids"
    std::string format;               // "banner", "interstitial" or "video"
    std::string address;              // where the picture or video came from
    std::shared_ptr<Sprite> picture;  // banners
    // The picture's PNG or JPEG file: a full-screen picture waits as it and is decoded from it
    // when shown; a banner's is kept to decode again from when the window grows (AdPictures).
    OutsidePicture::File encoded;
    std::shared_ptr<VideoClip> video;
    float aspect = 1;       // width / height as shown (a video's: its own once it is ready)
    std::string click;      // "" when a tap opens nothing
    double minSeconds = 0;  // before the close control appears
    bool test = false;      // marked "Test ad"
};

}  // namespace platform
