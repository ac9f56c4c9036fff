/*
 * Keeps ad pictures on screen sharp when the window grows. show() registers an image with its
 * encoded file, update() requests a new decode once a resize has settled, and a later poll swaps
 * the finished sprite in. The Image pointers are not owned, so hide() has to run before an image
 * is destroyed.
 */
#include "platform/ads/ad_pictures.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/media/image.h"
#include "platform/media/picture_budget.h"

namespace platform {

void AdPictures::show(Image* image, std::shared_ptr<AdCreative> creative,
                      std::shared_ptr<Sprite> sprite, std::function<Vec2()> box) {
    // An image has one entry at most, and a call with a null creative or sprite simply ends its
    // tracking.
    hide(image);
    if (!image || !creative || !sprite || !creative->encoded) return;
    Shown s;
    s.image = image;
    s.box = std::move(box);
    auto size = ImageCodec::declaredSize(*creative->encoded);
    if (!size) return;
    s.picture.setDecoded(std::move(sprite), creative->encoded, *size, creative->address);
    s.creative = std::move(creative);
    shown_.push_back(std::move(s));
    if (shown_.size() == 1) resized_.measured();
}

void AdPictures::hide(const Image* image) {
    std::erase_if(shown_, [&](const Shown& s) { return s.image == image; });
}

void AdPictures::update(double now) {
    const bool grown = resized_.settled(now);
    for (Shown& s : shown_) {
        if (grown) {
            const Vec2 box = s.box();
            ImageSize fit = PictureBudget::drawnBox(box.x, box.y);
            fit = PictureBudget::fit(s.creative.get(), {fit}, "ads").front();
            s.picture.want(fit, true);
            // What it holds counts, when the window shrank and the larger pixels stay.
            const ImageSize kept = ImageCodec::fittedSize(s.picture.fileSize(), fit.w, fit.h);
            PictureBudget::hold(s.creative.get(),
                                std::max(s.picture.bytes(), 4.0 * kept.w * kept.h));
        }
        if (!s.picture.poll()) continue;
        // Compared before the image takes the new sprite: the creative follows only while both
        // still share the old one.
        if (s.creative->picture == s.image->sprite) s.creative->picture = s.picture.sprite();
        s.image->sprite = s.picture.sprite();
        s.image->object().touch();
        PictureBudget::hold(s.creative.get(), s.picture.bytes());
    }
}

}  // namespace platform
