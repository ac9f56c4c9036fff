// SDL2_mixer, loaded on first use instead of at process start: the library and its chain
// (fluidsynth, glib, jack, sndfile, ...) cost the dynamic loader tens of milliseconds before
// main, and nothing needs a sound before the first frame. <SDL_mixer.h> is included for its
// types and constants only; every call goes through the table below. All calls happen on the
// main thread (music is decoded on a worker without it: SoundDecoder).
#pragma once

#include <SDL_mixer.h>

namespace platform {

// The SDL2_mixer functions the engine calls.
struct MixerApi {
    int (*init)(int flags);
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunksize);
    void (*closeAudio)();
    int (*allocateChannels)(int numchans);
    int (*haltChannel)(int channel);
    Mix_Chunk* (*loadWav)(const char* file);
    void (*freeChunk)(Mix_Chunk* chunk);
    Mix_Music* (*loadMus)(const char* file);
    void (*freeMusic)(Mix_Music* music);
    double (*musicDuration)(Mix_Music* music);
    int (*volume)(int channel, int volume);
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*querySpec)(int* frequency, Uint16* format, int* channels);
    void (*hookMusic)(void (*mixFunc)(void* udata, Uint8* stream, int len), void* arg);
    int (*playing)(int channel);
    int (*expireChannel)(int channel, int ticks);
    void (*channelFinished)(void(SDLCALL* finished)(int channel));
    int (*registerEffect)(int channel, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg);
    void (*pause)(int channel);
    void (*resume)(int channel);
};

class MixerLibrary {
  public:
    // The loaded library, or nullptr when it cannot be loaded (logged once as a warning).
    static const MixerApi* get();

    // Tests: load the library under another name from the next get() on ("" for the real
    // one). A table handed out before stays valid.
    static void useNameForTesting(const char* soname);
};

}  // namespace platform
