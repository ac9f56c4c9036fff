// The sound device, opened once per process in one fixed format (44.1 kHz, 16-bit, stereo,
// 1024-sample buffers) so decoded clips stay valid. Playback needs a real device; decoding works
// without one because the mixer is then opened on SDL's dummy driver. The decoder library is loaded
// on the first open (media/mixer_library.h); without it nothing opens and sounds are silent.
#pragma once

namespace platform {

struct MixerApi;

class AudioDevice {
  public:
    // Opens a real output device (window mode). Falls back to the dummy driver on failure.
    static bool openPlayback();
    // Closes whatever is open (the next use opens afresh; decoded clips stay valid).
    static void close();
    // Makes sure clips can be decoded (opens the dummy driver if nothing is open yet).
    static bool ensureDecoder();
    // Whether sounds are actually heard (a real device is open).
    static bool playbackAvailable();
    // The mixer functions while the device is open, else nullptr.
    static const MixerApi* mixer();
    // A free mixer channel for a source, and giving it back.
    static int acquireChannel();
    static void releaseChannel(int channel);
    // The game paused: every channel and the music stream stop where they are, and go on.
    static void pausePlayback(bool paused);
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerSample = 2;
    // Samples the mixer mixes at a time: 23 ms, so a sound starts at most that late (joins of
    // the voice do not depend on it, see ChannelChain). Every buffer wakes the device's thread,
    // and a wake costs far more than mixing it: at 512 samples the thread took about as much
    // CPU as the whole still menu, at 1024 half of it.
    static constexpr int kBufferFrames = 1024;
};

}  // namespace platform
