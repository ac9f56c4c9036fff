#include "platform/backend/music_stream.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/backend/audio_device.h"
#include "platform/backend/mixer_library.h"
#include "platform/media/audio_clip.h"

namespace platform {
namespace {
struct Stream {
    // Set while the callback is unhooked; read by the callback only after.
    std::shared_ptr<const AudioClip> clip;
    const Uint8* data = nullptr;
    Uint32 length = 0;
    Uint16 format = AUDIO_S16SYS;
    bool loop = false;
    // The callback's own.
    Uint32 at = 0;
    // Either side.
    std::atomic<int> volume{SDL_MIX_MAXVOLUME};
    std::atomic<bool> done{true};
};
Stream gStream;

// Runs on the audio thread; the mixer has silenced the buffer and mixes the sound channels on
// top afterwards.
void SDLCALL feed(void*, Uint8* out, int len) {
    Stream& s = gStream;
    if (!s.data || s.done.load(std::memory_order_relaxed)) return;
    const int volume = s.volume.load(std::memory_order_relaxed);
    auto left = static_cast<Uint32>(len);
    while (left > 0) {
        Uint32 n = std::min(left, s.length - s.at);
        SDL_MixAudioFormat(out, s.data + s.at, s.format, n, volume);
        out += n;
        left -= n;
        s.at += n;
        if (s.at >= s.length) {
            if (!s.loop) {
                s.done.store(true, std::memory_order_relaxed);
                return;
            }
            s.at = 0;
        }
    }
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * SDL_MIX_MAXVOLUME));
}
}  // namespace

bool MusicStream::play(std::shared_ptr<const AudioClip> clip, double seconds, bool loop,
                       float volume) {
    const MixerApi* mix = AudioDevice::mixer();
    Mix_Chunk* pcm = clip ? clip->longPcm() : nullptr;
    if (!mix || !AudioDevice::playbackAvailable() || !pcm || pcm->alen == 0) return false;
    // The PCM is in the device's format (the mixer converted it when it decoded it).
    int frequency = AudioDevice::kFrequency, channels = AudioDevice::kChannels;
    Uint16 format = AUDIO_S16SYS;
    mix->querySpec(&frequency, &format, &channels);
    const Uint32 frameBytes = static_cast<Uint32>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
    if (frameBytes == 0 || frequency <= 0) return false;
    mix->hookMusic(nullptr, nullptr);  // waits for a running callback: the stream is ours now
    Stream& s = gStream;
    s.clip = std::move(clip);
    s.data = pcm->abuf;
    s.format = format;
    s.length = pcm->alen / frameBytes * frameBytes;
    s.loop = loop;
    double length = static_cast<double>(s.length) / frameBytes / frequency;
    if (loop && length > 0) seconds = std::fmod(std::max(0.0, seconds), length);
    auto frame = static_cast<Uint32>(std::max(0.0, seconds) * frequency);
    s.at = std::min(s.length, frame * frameBytes);
    s.volume.store(mixVolume(volume));
    s.done.store(s.at >= s.length && !loop);
    mix->hookMusic(feed, nullptr);
    return true;
}

void MusicStream::setVolume(float volume) {
    gStream.volume.store(mixVolume(volume));
}

void MusicStream::stop() {
    if (const MixerApi* mix = AudioDevice::mixer()) mix->hookMusic(nullptr, nullptr);
    gStream.done.store(true);
    gStream.data = nullptr;
    gStream.clip.reset();
}

bool MusicStream::playing() {
    return gStream.data && !gStream.done.load();
}

}  // namespace platform
