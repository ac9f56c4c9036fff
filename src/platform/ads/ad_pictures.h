// The ad layer's pictures from outside while the window changes size: the banner's and a
// full-screen picture's. Each shown picture is held as an OutsidePicture (its file and the
// pixels drawn now); when the window has grown and settled, it is decoded again from its
// file, once, at the size it is drawn at now, within its creative's share of PictureBudget,
// and takes the old picture's place on the screen (and in the creative, so a banner shown again
// is the sharper one). A smaller window decodes nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ads/ad_creative.h"
#include "platform/core/math.h"
#include "platform/media/outside_picture.h"
#include "platform/media/resize_settle.h"

namespace platform {

class Image;

class AdPictures {
  public:
    // `image` now shows `creative`'s picture, `sprite`, in a box of world units that `box`
    // gives for the window at the time.
    void show(Image* image, std::shared_ptr<AdCreative> creative, std::shared_ptr<Sprite> sprite,
              std::function<Vec2()> box);
    void hide(const Image* image);
    // Each frame, with the game time.
    void update(double now);

  private:
    struct Shown {
        Image* image = nullptr;
        std::shared_ptr<AdCreative> creative;
        std::function<Vec2()> box;
        OutsidePicture picture;
    };
    std::vector<Shown> shown_;
    ResizeSettle resized_;
};

}  // namespace platform
