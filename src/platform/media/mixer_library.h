// The sound mixer's functions as the engine calls them (SoundMixer makes them), and the sound it
// plays. The table is handed out once the decoder library (libvorbisfile, see SoundDecoder) can
// be opened, on the first sound decoded after the first frame; without it sounds are silent.
// All calls happen on the main thread, except those a callback of the mix makes (music is
// decoded on a worker without the mixer: MusicStream).
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// A sound whole in memory, in the device's format.
struct SoundChunk {
    int allocated = 0;  // 1: made by loadWav, its samples in `pcm`, freed by freeChunk
    Uint8* abuf = nullptr;
    Uint32 alen = 0;  // bytes
    Uint8 volume = SDL_MIX_MAXVOLUME;
    std::vector<Uint8> pcm;
};

// Changes a channel's samples before they are mixed; `done` when it is taken off.
using ChannelEffect = void (*)(int channel, void* stream, int len, void* arg);
using ChannelEffectDone = void (*)(int channel, void* arg);

struct MixerApi {
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunksize);
    void (*closeAudio)();
    int (*allocateChannels)(int numchans);
    int (*haltChannel)(int channel);
    // The whole file decoded to a sound in the device's format; null when it cannot be.
    SoundChunk* (*loadWav)(const char* file);
    void (*freeChunk)(SoundChunk* chunk);
    // A sound file's length in seconds from its headers; 0 when it cannot be read.
    double (*fileSeconds)(const char* file);
    int (*volume)(int channel, int volume);
    int (*playChannel)(int channel, SoundChunk* chunk, int loops);
    int (*querySpec)(int* frequency, Uint16* format, int* channels);
    // The hook writes the whole buffer, silence where it has nothing (it comes first).
    void (*hookMusic)(void (*mixFunc)(void* udata, Uint8* stream, int len), void* arg);
    int (*playing)(int channel);
    int (*expireChannel)(int channel, int ticks);
    void (*channelFinished)(void(SDLCALL* finished)(int channel));
    int (*registerEffect)(int channel, ChannelEffect f, ChannelEffectDone d, void* arg);
    void (*pause)(int channel);
    void (*resume)(int channel);
};

class MixerLibrary {
  public:
    // The mixer, or nullptr when the decoder library cannot be loaded (logged once as a
    // warning).
    static const MixerApi* get();

    // Tests: load the decoder library under another name from the next get() on ("" for the
    // real one). A table handed out before stays valid.
    static void useNameForTesting(const char* soname);
};

}  // namespace platform
