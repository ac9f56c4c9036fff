// The game's own sound mixer on SDL's audio device: numbered channels that each play a sound
// whole in memory (SoundChunk) once or looped at their own volume, channel effects, a hook
// for the music stream, a callback when a channel finishes (inside the mix, so the next sound
// can start on the very next sample: ChannelChain), timed halts, pause and resume. It does what
// SDL_mixer did for us, with the same arithmetic, so what is heard is the same to the sample,
// without SDL_mixer's decoder chain (fluidsynth, glib, jack, ...: about 4 MiB once mapped).
// The functions are the engine's MixerApi table (mixer_library.h). Main thread, except where
// a callback of the mix calls back in (the device's lock is held then, and it is recursive).
#pragma once

#include <SDL.h>

namespace platform {

struct MixerApi;

class SoundMixer {
  public:
    // The table of the mixer's functions.
    static const MixerApi& api();
    // Channels a newly opened mixer has.
    static constexpr int kDefaultChannels = 8;
};

}  // namespace platform
