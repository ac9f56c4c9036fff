// The mixer's one music stream, fed from a long clip's PCM in memory: the audio callback only
// copies (and scales) samples, it never decodes. One long clip plays at a time; playing
// another takes the stream over. Main thread only; the callback reads what play() set up.
#pragma once

#include <cstdint>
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
    // Paused, the stream gives nothing and stays where it is.
    static void setPaused(bool paused);
    static void stop();
    static bool playing();  // still has samples to give (a clip played once runs out)

    // The two computations under play() and the audio callback (public for the tests).
    // A PCM buffer being played: `at` bytes in.
    struct Cursor {
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;  // bytes, whole sample frames
        std::uint32_t at = 0;
        bool loop = false;
        bool done = false;  // a clip played once has run out
    };
    // Mixes the next `len` bytes from the cursor into `out` (SDL_MixAudioFormat, `format`,
    // `volume` 0..128), wrapping when looping, and advances it.
    static void mixInto(Cursor& c, std::uint8_t* out, std::uint32_t len, std::uint16_t format,
                        int volume);
    // Where `seconds` in is, in bytes, on a whole sample frame: wrapped into the clip when
    // looping, at most its end when not.
    static std::uint32_t offsetOf(double seconds, bool loop, std::uint32_t length,
                                  std::uint32_t frameBytes, int frequency);
};

}  // namespace platform
