#include "platform/ads/ad_video_view.h"

#include <malloc.h>

#include "platform/core/scene_object.h"
#include "platform/media/audio_device.h"
#include "platform/media/audio_source.h"
#include "platform/media/image.h"

namespace platform {

VideoClip::Step AdVideoView::prepare(VideoClip& clip, Image& picture, AudioSource& sound,
                                     std::string* error) {
    VideoClip::Step step = clip.prepare(error);
    if (step != VideoClip::Step::Ready) return step;
    // Opening the file probed its streams with buffers of their own, freed now: handed back,
    // so they do not stay resident while the ad plays.
    malloc_trim(0);
    auto screen = Sprite::live(clip.width(), clip.height(), "ad video");
    if (screen)
        if (const DecodedImage* first = clip.pictureAt(0)) screen->setPixels(*first);
    picture.sprite = screen;
    if (clip.hasSound()) {
        // Decoded a little ahead on a worker; without a sound device (headless) nothing is
        // decoded and the source keeps its time all the same.
        auto stream = AudioDevice::playbackAvailable() ? clip.startSound() : nullptr;
        sound.clip = AudioClip::fromStream(std::move(stream), "ads/video", clip.duration());
        sound.play();
    }
    return step;
}

bool AdVideoView::play(VideoClip& clip, Image& picture, double elapsed) {
    if (const DecodedImage* frame = clip.pictureAt(elapsed)) {
        if (picture.sprite) picture.sprite->setPixels(*frame);
        picture.object().touch();
    }
    return clip.finished() || elapsed >= clip.duration() + 0.5;
}

}  // namespace platform
