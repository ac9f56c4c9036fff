// The mixer's one music stream, read from the long clip's file while it plays: a worker fills
// a bounded ring (PcmStream) a little ahead and the audio callback only copies (and scales)
// samples from it, so the music never sits whole in memory and is never decoded on the audio
// or the drawing thread. The worker decodes the file once into a PCM cache (MusicCache) and
// from then on reads it back with a large read now and then, waking only when a refill's worth
// has been heard; without a cache (headless, a read-only or full disk) it decodes as it plays. A
// loop goes on from its first sample right after its last. One long clip plays at a time; playing
// another takes the stream over. Main thread only; the callback reads what play() set up.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class AudioClip;

class MusicStream {
  public:
    // Plays the clip from `seconds` in, looping or once. False when there is no device or no
    // decoder.
    static bool play(std::shared_ptr<const AudioClip> clip, double seconds, bool loop,
                     float volume);
    static void setVolume(float volume);  // 0..1
    // Paused, the stream gives nothing and stays where it is.
    static void setPaused(bool paused);
    static void stop();
    static bool playing();  // still has samples to give (a clip played once runs out)

    // The decoded music held ahead of what is heard, at most (stereo frames).
    static constexpr std::size_t kAheadFrames = 44100 * 3 / 2;
    // The worker tops the ring up when this much has been heard since.
    static constexpr std::size_t kRefillFrames = kAheadFrames / 2;

    // Where `seconds` in is, in sample frames: wrapped into the clip when looping, at most its
    // end when not (public for the tests).
    static std::int64_t frameAt(double seconds, bool loop, std::int64_t frames, int frequency);
};

}  // namespace platform
