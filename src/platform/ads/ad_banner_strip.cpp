/*
 * Shows one ad picture at a time on a strip along the bottom edge of the view. build() makes the
 * objects once and must run before show(), hide() or layout(). show() stores the ad, its owner and
 * its callback, then showObject() decides whether the strip is visible and fits it to the view;
 * hold() takes that same path. A stored ad means there is a banner, while the strip's active state
 * says whether it is in view, so a held banner has the first without the second.
 */
#include "platform/ads/ad_banner_strip.h"

#include <algorithm>

#include "platform/ads/ad_layer_parts.h"
#include "platform/ads/ad_pictures.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/screen.h"
#include "platform/media/text.h"
#include "platform/services/url.h"

namespace platform {
namespace {

// The box the picture is decoded for, world units: the view's width by the strip's tallest.
Vec2 room() {
    // Read from the camera on each call: show() hands over this function itself, not a size worked
    // out once.
    const Camera& cam = Camera::main();
    return {cam.viewMax().x - cam.viewMin().x, AdBannerStrip::kMaxHeight};
}

}  // namespace

// `pictures` is kept as a pointer, so it must outlive this strip. Three layers are used: the strip
// at `sorting`, the picture one above it and the test label two above.
void AdBannerStrip::build(SceneObject& root, int sorting, const char* pictureName,
                          AdPictures& pictures, Ask ask) {
    ask_ = std::move(ask);
    pictures_ = &pictures;
    strip_ = &ad_parts::picture(root, "AdBanner", Sprite::whiteSquare(), Color::rgb(236, 240, 248),
                                sorting, false)
                  .object();
    strip_->add<BoxCollider2D>();  // a tap beside the picture stops here, not on the game
    picture_ = &ad_parts::picture(*strip_, pictureName, nullptr, Color::white(), sorting + 1, true);
    picture_->object().add<Button>().onClick.addListener(this, &AdBannerStrip::tapped);
    label_ =
        &ad_parts::testMark(*strip_, "AdBannerLabel", 0.2f, {1.5f, 0.3f}, sorting + 2).object();
    strip_->setActive(false);
}

float AdBannerStrip::height() {
    // The general network's smart banner: 32, 50 or 90 pixels high as the screen grows.
    int h = Screen::height();
    // A window 768 pixels high gets 90 pixels: at 100 pixels per unit that is 0.9 units, cut to
    // 0.5 below; at 200 it is 0.45 and stays.
    float px = h <= 400 ? 32.f : h <= 720 ? 50.f : 90.f;
    float ppu = Camera::main().pixelsPerUnit();
    // With no usable scale the tallest height stands in, which also avoids dividing by zero.
    float world = ppu > 0 ? px / ppu : kMaxHeight;
    return std::min(world, kMaxHeight);
}

void AdBannerStrip::layout(Vec2 lo, Vec2 hi) {
    // A hidden strip can miss window changes, because showObject() lays it out again after making
    // it active.
    if (!strip_->activeSelf()) return;
    float h = height();
    float mid = (lo.x + hi.x) / 2, width = hi.x - lo.x;
    ad_parts::place(strip_, {mid, lo.y + h / 2}, {width, h});
    float aspect = ad_ ? ad_->aspect : 1;
    // The picture fills the height and takes its width from the aspect, up to the strip's width:
    // 0.5 high at aspect 6.4 is 3.2 wide.
    ad_parts::place(&picture_->object(), {mid, lo.y + h / 2}, {std::min(width, h * aspect), h});
    label_->setPosition({lo.x + 0.08f, lo.y + h - 0.04f, 0});
}

void AdBannerStrip::show(const void* owner, std::shared_ptr<AdCreative> creative,
                         std::function<void()> clicked, bool held) {
    // Compared before ad_ is replaced below. The creative must not be null, as it is used
    // unchecked from here; AdLayer::showBanner turns away null ones.
    bool changed = ad_ != creative;
    owner_ = owner;
    ad_ = std::move(creative);
    clicked_ = std::move(clicked);
    picture_->sprite = ad_->picture;
    pictures_->show(picture_, ad_, ad_->picture, room);
    label_->setActive(ad_->test);
    showObject(changed, held);
}

void AdBannerStrip::showObject(bool changed, bool held) {
    // Read before the state changes, so the trace can tell a banner coming into view from one
    // already there. A banner first shown while held is traced when the hold ends.
    bool was = strip_->activeSelf();
    strip_->setActive(ad_ && !held);
    const Camera& cam = Camera::main();
    layout(cam.viewMin(), cam.viewMax());
    if (strip_->activeSelf() && (changed || !was))
        Log::trace("ad shown " + ad_->network + " banner");
}

void AdBannerStrip::hide(const void* owner) {
    // An owner whose banner was already replaced by another's changes nothing here.
    if (owner_ != owner) return;
    strip_->setActive(false);
    pictures_->hide(picture_);
    owner_ = nullptr;
    ad_.reset();
    clicked_ = nullptr;
}

bool AdBannerStrip::shown(const void* owner) const {
    // A null owner asks about any banner. One that is held away still counts.
    return ad_ && (!owner || owner_ == owner);
}

void AdBannerStrip::update(double dt) {
    // The total runs on across banners; time hidden or held adds nothing.
    if (strip_ && strip_->activeInHierarchy()) seconds_ += dt;
}

void AdBannerStrip::tapped() {
    if (!ad_ || ad_->click.empty() || !Url::allowed(ad_->click)) return;
    // The callback is copied, not moved, so a later tap on the same banner still has it.
    ask_(ad_->click, clicked_);
}

}  // namespace platform
