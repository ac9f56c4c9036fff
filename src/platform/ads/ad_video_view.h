// The video of a full-screen ad on the ad layer (AdLayer), from its veil to its end: getting
// the clip ready a step a frame (VideoClip::prepare: its worker does the work), then its
// pictures in one live picture whose pixels each new one replaces (the renderer keeps one
// texture for it, updated in place), and its sound streamed into the ad's AudioSource
// (VideoClip::startSound), nothing of it on the disk.
#pragma once

#include <string>

#include "platform/ads/video_clip.h"

namespace platform {

class AudioSource;
class Image;

class AdVideoView {
  public:
    // A frame of getting `clip` ready. Ready: `picture` shows its first picture and `sound`
    // plays its sound; Failed: why in *error (nothing of it is shown).
    static VideoClip::Step prepare(VideoClip& clip, Image& picture, AudioSource& sound,
                                   std::string* error);
    // A frame of playback, `elapsed` seconds after the first picture: the picture moves on.
    // True once the video has ended (past its last picture, or its length and a little).
    static bool play(VideoClip& clip, Image& picture, double elapsed);
};

}  // namespace platform
