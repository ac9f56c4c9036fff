#include "platform/media/music_stream.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/media/audio_clip.h"
#include "platform/media/audio_device.h"
#include "platform/media/mixer_library.h"

namespace platform {
namespace {
struct Stream {
    // Set while the callback is unhooked; read by the callback only after.
    std::shared_ptr<const AudioClip> clip;
    MusicStream::Cursor cursor;  // the callback's own once hooked
    Uint16 format = AUDIO_S16SYS;
    // Either side.
    std::atomic<int> volume{SDL_MIX_MAXVOLUME};
    std::atomic<bool> done{true};
    std::atomic<bool> paused{false};
};
Stream gStream;

// Runs on the audio thread; the mixer has silenced the buffer and mixes the sound channels on
// top afterwards.
void SDLCALL feed(void*, Uint8* out, int len) {
    Stream& s = gStream;
    if (!s.cursor.data || s.done.load(std::memory_order_relaxed) || len <= 0) return;
    if (s.paused.load(std::memory_order_relaxed)) return;
    MusicStream::mixInto(s.cursor, out, static_cast<std::uint32_t>(len), s.format,
                         s.volume.load(std::memory_order_relaxed));
    if (s.cursor.done) s.done.store(true, std::memory_order_relaxed);
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * SDL_MIX_MAXVOLUME));
}
}  // namespace

void MusicStream::mixInto(Cursor& c, std::uint8_t* out, std::uint32_t len, std::uint16_t format,
                          int volume) {
    if (!c.data || c.length == 0) {
        c.done = true;
        return;
    }
    while (len > 0 && !c.done) {
        std::uint32_t n = std::min(len, c.length - c.at);
        SDL_MixAudioFormat(out, c.data + c.at, format, n, volume);
        out += n;
        len -= n;
        c.at += n;
        if (c.at >= c.length) {
            if (c.loop)
                c.at = 0;
            else
                c.done = true;
        }
    }
}

std::uint32_t MusicStream::offsetOf(double seconds, bool loop, std::uint32_t length,
                                    std::uint32_t frameBytes, int frequency) {
    if (frameBytes == 0 || frequency <= 0 || !(seconds > 0)) return 0;
    double frames = seconds * frequency;
    double total = static_cast<double>(length / frameBytes);
    if (loop && total > 0) frames = std::fmod(frames, total);
    frames = std::min(std::floor(frames), total);
    return static_cast<std::uint32_t>(frames) * frameBytes;
}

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
    s.format = format;
    s.cursor = {};
    s.cursor.data = pcm->abuf;
    s.cursor.length = pcm->alen / frameBytes * frameBytes;
    s.cursor.loop = loop;
    s.cursor.at = offsetOf(seconds, loop, s.cursor.length, frameBytes, frequency);
    s.cursor.done = s.cursor.length == 0 || (!loop && s.cursor.at >= s.cursor.length);
    s.volume.store(mixVolume(volume));
    s.done.store(s.cursor.done);
    mix->hookMusic(feed, nullptr);
    return true;
}

void MusicStream::setPaused(bool paused) {
    gStream.paused.store(paused);
}

void MusicStream::setVolume(float volume) {
    gStream.volume.store(mixVolume(volume));
}

void MusicStream::stop() {
    if (const MixerApi* mix = AudioDevice::mixer()) mix->hookMusic(nullptr, nullptr);
    gStream.done.store(true);
    gStream.cursor = {};
    gStream.clip.reset();
}

bool MusicStream::playing() {
    return gStream.cursor.data && !gStream.done.load();
}

}  // namespace platform
