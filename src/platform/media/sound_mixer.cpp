#include "platform/media/sound_mixer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/mixer_library.h"
#include "platform/media/sound_decoder.h"

namespace platform {
namespace {

struct Effect {
    ChannelEffect apply;
    ChannelEffectDone done;
    void* arg;
};

struct Channel {
    SoundChunk* chunk = nullptr;
    const Uint8* samples = nullptr;  // the next byte to mix
    int playing = 0;                 // bytes of the chunk left to mix
    int looping = 0;                 // times it starts again after this; -1 for ever
    int volume = SDL_MIX_MAXVOLUME;
    Uint32 paused = 0;  // the tick it was paused at, 0 when it plays
    Uint32 expire = 0;  // the tick it is halted at, 0 for none
    std::vector<Effect> effects;
};

using MusicHook = void (*)(void*, Uint8*, int);

struct Mixer {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::vector<Channel> channels;
    MusicHook music = nullptr;
    void* musicArg = nullptr;
    void(SDLCALL* finished)(int) = nullptr;
    std::vector<Uint8> scratch;  // a channel's samples while its effects change them
};
Mixer gMixer;

// The device's lock, held by SDL around the mix as well (recursive: a callback of the mix may
// call back in).
struct Locked {
    Locked() {
        if (gMixer.device) SDL_LockAudioDevice(gMixer.device);
    }
    ~Locked() {
        if (gMixer.device) SDL_UnlockAudioDevice(gMixer.device);
    }
};

bool valid(int channel) {
    return channel >= 0 && channel < static_cast<int>(gMixer.channels.size());
}

void removeEffects(int channel) {
    // Taken off first: a done callback may look at the channel.
    std::vector<Effect> effects;
    effects.swap(gMixer.channels[static_cast<std::size_t>(channel)].effects);
    for (const Effect& e : effects)
        if (e.done) e.done(channel, e.arg);
}

// A channel has finished its sound (or was halted): the game hears of it first (it may start
// the next sound there at once), then the channel's effects come off.
void donePlaying(int channel) {
    if (gMixer.finished) gMixer.finished(channel);
    removeEffects(channel);
}

// The bytes to mix: the chunk's own, or a copy the channel's effects have changed.
const Uint8* withEffects(int channel, const Uint8* samples, int len) {
    const auto& effects = gMixer.channels[static_cast<std::size_t>(channel)].effects;
    if (effects.empty()) return samples;
    if (gMixer.scratch.size() < static_cast<std::size_t>(len))
        gMixer.scratch.resize(static_cast<std::size_t>(len));
    Uint8* copy = gMixer.scratch.data();
    std::memcpy(copy, samples, static_cast<std::size_t>(len));
    // By index: an effect may not add or take effects, but the list is read afresh each time.
    for (std::size_t i = 0; i < effects.size(); ++i)
        effects[i].apply(channel, copy, len, effects[i].arg);
    return copy;
}

// Bytes of a chunk in whole sample frames (a chunk that is not is cut to one that is).
bool wholeFrames(SoundChunk* chunk) {
    const Uint32 frame = SDL_AUDIO_BITSIZE(gMixer.spec.format) / 8 * gMixer.spec.channels;
    if (frame == 0) return false;
    chunk->alen -= chunk->alen % frame;
    return chunk->alen > 0;
}

// The audio thread, holding the device's lock: the music (or silence), then every channel
// added on top at its volume, wrapping loops and starting what a finished channel's callback
// starts within the same buffer. The music hook fills the whole buffer itself (silence where
// it has nothing), so a buffer is written once, not cleared and then written.
void SDLCALL mix(void*, Uint8* stream, int len) {
    Mixer& m = gMixer;
    if (m.music)
        m.music(m.musicArg, stream, len);
    else
        std::memset(stream, m.spec.silence, static_cast<std::size_t>(len));
    Uint32 ticks = 0;  // read when a timed halt needs it
    for (int i = 0; i < static_cast<int>(m.channels.size()); ++i) {
        Channel& c = m.channels[static_cast<std::size_t>(i)];
        if (c.paused) continue;
        if (c.expire > 0 && ticks == 0) ticks = SDL_GetTicks();
        if (c.expire > 0 && c.expire < ticks) {
            c.playing = 0;
            c.looping = 0;
            c.expire = 0;
            donePlaying(i);
        }
        if (c.playing <= 0) continue;
        int index = 0, volume = SDL_MIX_MAXVOLUME;
        while (c.playing > 0 && index < len) {
            volume = c.volume * c.chunk->volume / SDL_MIX_MAXVOLUME;
            const int mixable = std::min(c.playing, len - index);
            SDL_MixAudioFormat(stream + index, withEffects(i, c.samples, mixable), m.spec.format,
                               static_cast<Uint32>(mixable), volume);
            c.samples += mixable;
            c.playing -= mixable;
            index += mixable;
            if (!c.playing && !c.looping) {
                c.expire = 0;
                donePlaying(i);
            }
        }
        // A loop at its end still fills the whole buffer.
        while (c.looping && index < len) {
            const int alen = static_cast<int>(c.chunk->alen);
            const int remaining = std::min(len - index, alen);
            SDL_MixAudioFormat(stream + index, withEffects(i, c.chunk->abuf, remaining),
                               m.spec.format, static_cast<Uint32>(remaining), volume);
            if (c.looping > 0) --c.looping;
            c.samples = c.chunk->abuf + remaining;
            c.playing = alen - remaining;
            index += remaining;
        }
        if (!c.playing && c.looping) {
            if (c.looping > 0) --c.looping;
            c.samples = c.chunk->abuf;
            c.playing = static_cast<int>(c.chunk->alen);
        }
    }
}

int allocateChannels(int count);
int haltChannel(int channel);

int openAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (gMixer.device) return 0;
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = format;
    want.channels = static_cast<Uint8>(channels);
    want.samples = static_cast<Uint16>(chunksize);
    want.callback = mix;
    // The format asked for, always (SDL converts for a device that differs): sounds decoded
    // once stay valid whatever device opens later.
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device == 0) return -1;
    gMixer.spec = got;
    gMixer.scratch.assign(got.size, 0);
    {
        SDL_LockAudioDevice(device);
        gMixer.device = device;
        SDL_UnlockAudioDevice(device);
    }
    allocateChannels(SoundMixer::kDefaultChannels);
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void closeAudio() {
    if (!gMixer.device) return;
    {
        Locked lock;
        for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i) removeEffects(i);
    }
    haltChannel(-1);
    SDL_CloseAudioDevice(gMixer.device);
    gMixer.device = 0;
    gMixer.channels.clear();
    gMixer.music = nullptr;
    gMixer.musicArg = nullptr;
}

int allocateChannels(int count) {
    const int now = static_cast<int>(gMixer.channels.size());
    if (count < 0 || count == now) return now;
    for (int i = count; i < now; ++i) {
        {
            Locked lock;
            removeEffects(i);
        }
        haltChannel(i);
    }
    Locked lock;
    gMixer.channels.resize(static_cast<std::size_t>(count));
    return count;
}

int haltChannel(int channel) {
    if (channel == -1) {
        for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i) haltChannel(i);
        return 0;
    }
    if (!valid(channel)) return 0;
    Locked lock;
    Channel& c = gMixer.channels[static_cast<std::size_t>(channel)];
    if (c.playing) {
        donePlaying(channel);
        c.playing = 0;
        c.looping = 0;
    }
    c.expire = 0;
    return 0;
}

SoundChunk* loadWav(const char* file) {
    std::string why;
    auto decoder = SoundDecoder::open(file, why);
    if (!decoder) {
        SDL_SetError("%s", why.c_str());
        return nullptr;
    }
    auto* chunk = new SoundChunk();
    chunk->pcm = decoder->readAll();
    if (chunk->pcm.empty() && decoder->frames() > 0) {
        delete chunk;
        SDL_SetError("damaged sound data");
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = chunk->pcm.data();
    chunk->alen = static_cast<Uint32>(chunk->pcm.size());
    return chunk;
}

void freeChunk(SoundChunk* chunk) {
    if (!chunk) return;
    {
        // Nothing mixes it any more (no callback: it was not finished, it is gone).
        Locked lock;
        for (Channel& c : gMixer.channels)
            if (c.chunk == chunk) {
                c.playing = 0;
                c.looping = 0;
            }
    }
    if (chunk->allocated) delete chunk;
}

double fileSeconds(const char* file) {
    std::string why;
    auto decoder = SoundDecoder::open(file, why);
    return decoder ? decoder->seconds() : 0;
}

int volume(int channel, int v) {
    if (channel == -1) {
        int sum = 0;
        for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i) sum += volume(i, v);
        return gMixer.channels.empty() ? 0 : sum / static_cast<int>(gMixer.channels.size());
    }
    if (!valid(channel)) return 0;
    Channel& c = gMixer.channels[static_cast<std::size_t>(channel)];
    const int previous = c.volume;
    if (v >= 0) c.volume = std::min(v, SDL_MIX_MAXVOLUME);
    return previous;
}

int playing(int channel) {
    auto sounds = [](const Channel& c) { return c.playing > 0 || c.looping; };
    if (channel == -1)
        return static_cast<int>(
            std::count_if(gMixer.channels.begin(), gMixer.channels.end(), sounds));
    return valid(channel) && sounds(gMixer.channels[static_cast<std::size_t>(channel)]) ? 1 : 0;
}

int playChannel(int channel, SoundChunk* chunk, int loops) {
    if (!chunk) {
        SDL_SetError("no sound to play");
        return -1;
    }
    if (!wholeFrames(chunk)) {
        SDL_SetError("a sound with no whole frame");
        return -1;
    }
    if (!valid(channel)) {
        SDL_SetError("no channel %d", channel);
        return -1;
    }
    Locked lock;
    if (playing(channel)) donePlaying(channel);
    Channel& c = gMixer.channels[static_cast<std::size_t>(channel)];
    c.samples = chunk->abuf;
    c.playing = static_cast<int>(chunk->alen);
    c.looping = loops;
    c.chunk = chunk;
    c.paused = 0;
    c.expire = 0;
    return channel;
}

int querySpec(int* frequency, Uint16* format, int* channels) {
    if (!gMixer.device) return 0;
    if (frequency) *frequency = gMixer.spec.freq;
    if (format) *format = gMixer.spec.format;
    if (channels) *channels = gMixer.spec.channels;
    return 1;
}

void hookMusic(MusicHook hook, void* arg) {
    Locked lock;
    gMixer.music = hook;
    gMixer.musicArg = hook ? arg : nullptr;
}

int expireChannel(int channel, int ticks) {
    if (channel == -1) {
        int n = 0;
        for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i)
            n += expireChannel(i, ticks);
        return n;
    }
    if (!valid(channel)) return 0;
    Locked lock;
    gMixer.channels[static_cast<std::size_t>(channel)].expire =
        ticks > 0 ? SDL_GetTicks() + static_cast<Uint32>(ticks) : 0;
    return 1;
}

void channelFinished(void(SDLCALL* finished)(int)) {
    Locked lock;
    gMixer.finished = finished;
}

int registerEffect(int channel, ChannelEffect apply, ChannelEffectDone done, void* arg) {
    if (!valid(channel) || !apply) return 0;
    Locked lock;
    gMixer.channels[static_cast<std::size_t>(channel)].effects.push_back({apply, done, arg});
    return 1;
}

void pause(int channel) {
    const Uint32 ticks = SDL_GetTicks();
    Locked lock;
    for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i) {
        Channel& c = gMixer.channels[static_cast<std::size_t>(i)];
        if ((channel == -1 || channel == i) && c.playing > 0) c.paused = std::max<Uint32>(ticks, 1);
    }
}

void resume(int channel) {
    const Uint32 ticks = SDL_GetTicks();
    Locked lock;
    for (int i = 0; i < static_cast<int>(gMixer.channels.size()); ++i) {
        Channel& c = gMixer.channels[static_cast<std::size_t>(i)];
        if ((channel != -1 && channel != i) || c.playing <= 0) continue;
        if (c.expire > 0 && c.paused) c.expire += ticks - c.paused;
        c.paused = 0;
    }
}

const MixerApi kApi{openAudio, closeAudio,  allocateChannels, haltChannel,     loadWav,
                    freeChunk, fileSeconds, volume,           playChannel,     querySpec,
                    hookMusic, playing,     expireChannel,    channelFinished, registerEffect,
                    pause,     resume};

}  // namespace

const MixerApi& SoundMixer::api() {
    return kApi;
}

}  // namespace platform
