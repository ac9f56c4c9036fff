#include "platform/ads/ad_layer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/ads/ad_layer_parts.h"
#include "platform/ads/ad_system.h"
#include "platform/ads/ad_throttle.h"
#include "platform/ads/ad_video_view.h"
#include "platform/ads/grown_up_check.h"
#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/key_role.h"
#include "platform/media/layout_rect.h"
#include "platform/media/picture_budget.h"
#include "platform/media/renderer.h"
#include "platform/media/screen.h"
#include "platform/media/text.h"
#include "platform/services/image_decode_job.h"
#include "platform/services/settings.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"

namespace platform {
namespace {

constexpr float kCloseSize = 1.1f;  // world units: a big target for a small finger
// A full-screen ad's picture fits in this share of the view, beside its label and close control.
constexpr float kFullWidth = 0.94f, kFullHeight = 0.86f;

// The box a full-screen picture is decoded for, world units: the room beside its close control.
Vec2 fullRoom() {
    const Camera& cam = Camera::main();
    return {(cam.viewMax().x - cam.viewMin().x) * kFullWidth,
            (cam.viewMax().y - cam.viewMin().y) * kFullHeight};
}

Ref<AdLayer>& layerRef() {
    static Ref<AdLayer> r;
    return r;
}

int& bannerHolds() {
    static int n = 0;
    return n;
}

const bool registered = ClassState::onReset([] {
    layerRef() = Ref<AdLayer>();
    bannerHolds() = 0;
});

}  // namespace

AdLayer* AdLayer::live() {
    (void)registered;
    return layerRef().get();
}

AdLayer& AdLayer::ensure() {
    if (AdLayer* l = live()) return *l;
    SceneObject& root = Engine::get().createObject("AdLayer");
    root.markLongLived();
    auto& layer = root.add<AdLayer>();
    layer.build();
    layerRef() = &layer;
    return layer;
}

void AdLayer::build() {
    SceneObject& root = object();
    banner_.build(root, kSorting, kBannerPictureName, pictures_,
                  [this](const std::string& address, std::function<void()> opened) {
                      grownUps_->ask(address, std::move(opened));
                  });

    full_ = &ad_parts::picture(root, kFullScreenName, Sprite::flatSquare(), Color::rgb(16, 20, 32),
                               kSorting + 10, false)
                 .object();
    full_->add<BoxCollider2D>();  // the game below gets no touch while an ad is up
    full_->add<AudioSource>();
    fullPicture_ =
        &ad_parts::picture(*full_, kPictureName, nullptr, Color::white(), kSorting + 11, true);
    fullPicture_->object().add<Button>().onClick.addListener(this, &AdLayer::pictureTapped);
    fullLabel_ = &ad_parts::testMark(*full_, "AdLabel", 0.3f, {2.5f, 0.5f}, kSorting + 12).object();
    close_ = &ad_parts::picture(*full_, kCloseName, Sprite::circle(),
                                Color::rgb(250, 250, 250, 235), kSorting + 13, true)
                  .object();
    close_->add<Button>().onClick.addListener(this, &AdLayer::close);
    close_->add<KeyRole>();
    makeLabelObject(engine(), "AdCloseLabel", "X", {0, 0, 0}, 0.62f, close_, kSorting + 14,
                    Color::rgb(40, 40, 60))
        .object()
        .add<LayoutRect>();
    full_->setActive(false);

    SceneObject& g = engine().createObject(kGrownUpsName, &root);
    grownUps_ = &GrownUpCheck::build(g);
}

float AdLayer::bannerHeight() {
    return AdBannerStrip::height();
}

void AdLayer::layout() {
    Camera& cam = Camera::main();
    Vec2 lo = cam.viewMin(), hi = cam.viewMax();
    laidOutMin_ = lo;
    laidOutMax_ = hi;
    laidOutHeight_ = Screen::height();
    Vec2 size{hi.x - lo.x, hi.y - lo.y};
    Vec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    banner_.layout(lo, hi);
    if (full_->activeSelf()) {
        ad_parts::place(full_, mid, size);
        float aspect = fullAd_ ? fullAd_->aspect : 1;
        Vec2 room{size.x * kFullWidth, size.y * kFullHeight};
        Vec2 fit = room.x / room.y > aspect ? Vec2{room.y * aspect, room.y}
                                            : Vec2{room.x, room.x / aspect};
        ad_parts::place(&fullPicture_->object(), mid, fit);
        ad_parts::place(close_, {hi.x - kCloseSize * 0.7f, hi.y - kCloseSize * 0.7f},
                        {kCloseSize, kCloseSize});
        fullLabel_->setPosition({lo.x + 0.2f, hi.y - 0.1f, 0});
    }
    grownUps_->layout(lo, hi);
}

void AdLayer::showBanner(const void* owner, std::shared_ptr<AdCreative> creative,
                         std::function<void()> clicked) {
    if (!creative || !creative->picture) return;
    ensure().banner_.show(owner, std::move(creative), std::move(clicked), bannerHolds() > 0);
}

void AdLayer::holdBanner(bool hold) {
    bannerHolds() = std::max(0, bannerHolds() + (hold ? 1 : -1));
    if (AdLayer* l = live()) l->banner_.hold(bannerHolds() > 0);
}

void AdLayer::hideBanner(const void* owner) {
    if (AdLayer* l = live()) l->banner_.hide(owner);
}

bool AdLayer::bannerShown(const void* owner) {
    AdLayer* l = live();
    return l && l->banner_.shown(owner);
}

bool AdLayer::showFullScreen(std::shared_ptr<AdCreative> creative, Hooks hooks) {
    if (!creative || (!creative->picture && !creative->encoded && !creative->video)) return false;
    AdLayer& l = ensure();
    if (l.full_->activeSelf()) return false;
    std::shared_ptr<Sprite> picture = creative->picture;
    std::shared_ptr<ImageDecodeJob> job;
    if (!picture && creative->encoded) {
        // Decoded now, while the board is covered (not while the ad waited to be shown), on a
        // worker, straight to the size it is drawn at on this window, within the budget of all
        // outside pictures. The veil alone meanwhile; on virtual time it is done at once.
        const Vec2 room = fullRoom();
        ImageSize box = PictureBudget::drawnBox(room.x, room.y);
        box = PictureBudget::fit(creative.get(), {box}, "ads").front();
        job = ImageDecodeJob::start(creative->encoded, false, box);
        if (job->done()) {
            if (job->image() && !job->image()->empty())
                picture = Sprite::fromImage(*job->image(), "ad picture");
            if (!picture) {
                Log::warning("ad picture cannot be shown: " + job->error());
                PictureBudget::release(creative.get());
                return false;
            }
            job.reset();
        }
    }
    l.fullAd_ = std::move(creative);
    l.hooks_ = std::move(hooks);
    l.ended_ = false;
    l.close_->setActive(false);
    l.full_->setActive(true);
    // The veil hides the whole game: nothing of it is drawn (its textures go) until it goes.
    if (Renderer* r = Renderer::current()) r->setCoverFrom(kSorting + 10);
    if (l.fullAd_->video || job) {
        // The veil alone (it takes every touch) until the first picture is ready; the ad
        // then appears on it as a whole, with its label (and a video's sound).
        l.starting_ = true;
        l.pictureJob_ = std::move(job);
        l.showFrame_ = l.engine().frameCount();
        l.startFrames_ = 0;
        l.startLongestMs_ = 0;
        l.fullPicture_->sprite = nullptr;
        l.fullPicture_->object().setActive(false);
        l.fullLabel_->setActive(false);
        l.layout();
        return true;
    }
    l.fullPicture_->sprite = std::move(picture);
    l.reveal();
    return true;
}

void AdLayer::reveal() {
    shownAt_ = engine().time();
    if (!fullAd_->video) pictures_.show(fullPicture_, fullAd_, fullPicture_->sprite, fullRoom);
    fullPicture_->object().setActive(true);
    fullLabel_->setActive(fullAd_->test);
    layout();
    Log::trace("ad shown " + fullAd_->network + " " + fullAd_->format);
    if (hooks_.shown) hooks_.shown();
}

// A frame of waiting for a full-screen picture's decoding: shown once it is done, a failed
// show when it does not decode (the child sees nothing of it).
void AdLayer::awaitPicture() {
    if (!pictureJob_->done()) return;
    starting_ = false;
    auto job = std::move(pictureJob_);
    if (job->image() && !job->image()->empty())
        fullPicture_->sprite = Sprite::fromImage(*job->image(), "ad picture");
    if (!fullPicture_->sprite) {
        Log::warning("ad picture cannot be shown: " + job->error());
        AdThrottle::showFailed(fullAd_->network + "/" + fullAd_->format, fullAd_->address,
                               engine().time());
        return dropFullScreen(true);
    }
    reveal();
}

// A frame of getting the video ready: the veil stays while it works; a video that does not play
// takes the veil away again and the show is reported failed, so the child sees no broken ad
// and the game goes on.
void AdLayer::prepareVideo() {
    VideoClip& video = *fullAd_->video;
    std::string why;
    VideoClip::Step step =
        AdVideoView::prepare(video, *fullPicture_, *full_->get<AudioSource>(), &why);
    if (step == VideoClip::Step::Working) return;
    starting_ = false;
    if (step == VideoClip::Step::Failed) {
        Log::warning("ad video cannot be shown: " + why);
        AdThrottle::showFailed(fullAd_->network + "/" + fullAd_->format, fullAd_->address,
                               engine().time());
        return dropFullScreen(true);
    }
    fullAd_->aspect = static_cast<float>(video.width()) / static_cast<float>(video.height());
    reveal();
    timingStart_ = Settings::getBool("ads.traceFrameTimes", false);
}

bool AdLayer::fullScreenShown() {
    AdLayer* l = live();
    return l && l->full_->activeSelf();
}

bool AdLayer::closeFullScreen() {
    AdLayer* l = live();
    if (!l || !l->full_->activeSelf()) return false;
    l->close();
    return true;
}

void AdLayer::close() {
    if (!full_->activeSelf()) return;
    dropFullScreen(starting_);
}

void AdLayer::dropFullScreen(bool failed) {
    starting_ = false;
    pictureJob_.reset();
    pictures_.hide(fullPicture_);
    if (fullAd_) PictureBudget::release(fullAd_.get());
    timingStart_ = false;
    if (grownUps_->asking()) grownUps_->dismiss();
    auto sound = full_->get<AudioSource>();
    sound->stop();
    sound->clip = nullptr;
    full_->setActive(false);
    if (Renderer* r = Renderer::current()) r->setCoverFrom(std::numeric_limits<int>::min());
    fullPicture_->sprite = nullptr;  // its pixels (or the video's last picture) go with the ad
    fullPicture_->object().setActive(true);
    auto ad = std::move(fullAd_);  // a video's decoders, and FFmpeg with the last of them
    if (ad && ad->video) ad->video->stop();
    Hooks hooks = std::move(hooks_);
    hooks_ = Hooks{};
    if (failed) {
        if (hooks.failed) hooks.failed();
        return;
    }
    Log::trace("ad closed " + ad->network + " " + ad->format);
    if (hooks.closed) hooks.closed();
}

void AdLayer::pictureTapped() {
    if (!fullAd_ || fullAd_->click.empty() || !Url::allowed(fullAd_->click)) return;
    grownUps_->ask(fullAd_->click, hooks_.clicked);
}

void AdLayer::onUpdate() {
    pictures_.update(engine().time());
    banner_.update(engine().deltaTime());
    if (!full_->activeSelf() || !fullAd_) return;
    if ((starting_ || timingStart_) && engine().frameCount() != showFrame_) {
        // Not in the frame that put the veil up: that one draws the veil first. Counted: the
        // frames from the show to the first that drew the video, each measured a frame later
        // (does getting a video ready hold up a frame?).
        ++startFrames_;
        startLongestMs_ = std::max(startLongestMs_, AdSystem::lastFrameMs());
        if (timingStart_) {
            timingStart_ = false;
            char times[96];
            std::snprintf(times, sizeof times, "ad started %s %s: %d frames, longest %.1f ms",
                          fullAd_->network.c_str(), fullAd_->format.c_str(), startFrames_,
                          startLongestMs_);
            Log::trace(times);
        }
        if (starting_) return pictureJob_ ? awaitPicture() : prepareVideo();
    }
    double elapsed = engine().time() - shownAt_;
    if (VideoClip* video = fullAd_->video.get()) {
        if (!ended_) {
            if (AdVideoView::play(*video, *fullPicture_, elapsed)) {
                ended_ = true;
                full_->get<AudioSource>()->stop();
                if (hooks_.ended) hooks_.ended();
                if (!hooks_.closeButton) return close();
                close_->setActive(true);
            }
        }
        if (hooks_.closeButton && elapsed >= fullAd_->minSeconds) close_->setActive(true);
        return;
    }
    if (elapsed >= fullAd_->minSeconds) close_->setActive(true);
}

void AdLayer::onLateUpdate() {
    // Only when the window changed: what is shown is laid out when it is shown.
    Camera& cam = Camera::main();
    Vec2 lo = cam.viewMin(), hi = cam.viewMax();
    int h = Screen::height();
    if (lo == laidOutMin_ && hi == laidOutMax_ && h == laidOutHeight_) return;
    layout();
}

void AdLayer::onDestroy() {
    if (layerRef().get() == this) layerRef() = Ref<AdLayer>();
    if (full_ && full_->activeSelf())
        if (Renderer* r = Renderer::current()) r->setCoverFrom(std::numeric_limits<int>::min());
    // How much of the run a child had a banner in view, for a grown-up reading the trace.
    char line[64];
    std::snprintf(line, sizeof line, "ad banner shown for %.0f s", banner_.secondsShown());
    Log::trace(line);
}

}  // namespace platform
