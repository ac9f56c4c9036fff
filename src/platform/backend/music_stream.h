// The mixer's one music stream, fed from a long clip's PCM in memory: the audio callback only
// copies (and scales) samples, it never decodes. One long clip plays at a time; playing
// another takes the stream over. Main thread only; the callback reads what play() set up.
#pragma once

#include <memory>

namespace platform {

class AudioClip;

class MusicStream {
  public:
    // Plays the clip's PCM (AudioClip::longPcm(), which must be ready) from `seconds` in,
    // looping or once. False when there is no device or no PCM.
    static bool play(std::shared_ptr<const AudioClip> clip, double seconds, bool loop,
                     float volume);
    static void setVolume(float volume);  // 0..1
    static void stop();
    static bool playing();  // still has samples to give (a clip played once runs out)
};

}  // namespace platform
