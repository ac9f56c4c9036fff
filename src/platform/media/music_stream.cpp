#include "platform/media/music_stream.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_device.h"
#include "platform/media/mixer_library.h"
#include "platform/media/music_cache.h"
#include "platform/media/pcm_stream.h"
#include "platform/media/sound_decoder.h"

namespace platform {
namespace {

// The worker that keeps the ring filled, until it is told to go. The audio callback wakes it
// once a refill's worth has been heard, so it follows the device's pace whatever it is.
struct Feeder {
    std::thread thread;
    std::mutex m;
    std::condition_variable wake;
    bool quit = false;
    std::atomic<bool> asked{false};  // the callback wants more

    // Sleeps until the callback asks for more or the feeder is told to go; false when told.
    // No timed wake: a paused or stopped device needs nothing, and each wake is a refill.
    bool rest() {
        std::unique_lock<std::mutex> lock(m);
        wake.wait(lock, [&] { return quit || asked.load(); });
        asked.store(false);
        return !quit;
    }
    // Audio thread: never takes the lock. A wake-up that slips in just before the worker
    // sleeps is made good by the next callback's (each asks while a refill's worth is free).
    void ask() {
        asked.store(true);
        wake.notify_one();
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

struct Stream {
    // Set while the callback is unhooked; read by the callback only after.
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<PcmStream> ring;
    std::unique_ptr<Feeder> feeder;
    // Either side.
    std::atomic<int> volume{SDL_MIX_MAXVOLUME};
    std::atomic<bool> done{true};
    std::atomic<bool> paused{false};
};
Stream gStream;

constexpr int kFrameBytes = AudioDevice::kChannels * AudioDevice::kBytesPerSample;

// Runs on the audio thread, first into the buffer: the mixer mixes the sound channels on top
// afterwards. The music is copied straight from the ring and scaled in place (the mixer runs
// in the ring's format, 16-bit, SDL converts for a device that differs): what mixing onto
// silence gives, to the sample, with the buffer written once. Whatever the worker has not
// filled yet (only ever at the very start), paused music or none is silence.
void SDLCALL feed(void*, Uint8* out, int len) {
    Stream& s = gStream;
    if (len <= 0) return;
    const std::size_t frames = static_cast<std::size_t>(len) / kFrameBytes;
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    if (!s.ring || s.done.load(std::memory_order_relaxed) ||
        s.paused.load(std::memory_order_relaxed)) {
        std::memset(out, 0, static_cast<std::size_t>(len));
        return;
    }
    const std::size_t n = s.ring->read(samples, frames);
    std::memset(out + n * kFrameBytes, 0, static_cast<std::size_t>(len) - n * kFrameBytes);
    const int volume = s.volume.load(std::memory_order_relaxed);
    if (volume < SDL_MIX_MAXVOLUME)
        for (std::size_t i = 0; i < n * AudioDevice::kChannels; ++i)
            samples[i] = static_cast<std::int16_t>(samples[i] * volume / SDL_MIX_MAXVOLUME);
    if (s.ring->drained()) s.done.store(true, std::memory_order_relaxed);
    if (s.ring->room() >= MusicStream::kRefillFrames) s.feeder->ask();
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * SDL_MIX_MAXVOLUME));
}

// Where the worker takes the music from: the cached PCM when there is one (a large read now
// and then), else the file decoded as it plays. `at` is the next frame, in the device's frames.
struct Source {
    std::unique_ptr<MusicCache> cache;
    std::unique_ptr<SoundDecoder> decoder;
    std::int64_t at = 0;

    long read(std::int16_t* out, long frames) {
        const long n = cache ? cache->read(at, out, frames) : decoder->read(out, frames);
        if (n > 0) at += n;
        return n;
    }
    bool rewind() {
        if (!cache && !decoder->rewind()) return false;
        at = 0;
        return true;
    }
};

// The worker: fills the ring from `seconds` in, a refill's worth at a time; a loop goes on
// from the first sample after the last. Without a cached copy it decodes the first refill (the
// music starts at once), then decodes the whole file once into the cache while the ring plays
// and goes on from the cached copy at the same sample.
void feedAhead(const AudioClip& clip, double seconds, bool loop, PcmStream& ring, Feeder& f) {
    Source src;
    src.cache = MusicCache::open(clip.file());
    std::string why;
    if (src.cache) {
        src.at = MusicStream::frameAt(seconds, loop, src.cache->frames(), AudioDevice::kFrequency);
    } else if ((src.decoder = SoundDecoder::open(clip.file(), why))) {
        const int rate = src.decoder->rate();
        const std::int64_t at = MusicStream::frameAt(seconds, loop, src.decoder->frames(), rate);
        if (at > 0 && !src.decoder->seek(at)) why = "cannot go to " + std::to_string(at);
        src.at = at * AudioDevice::kFrequency / std::max(rate, 1);
    }
    if ((!src.cache && !src.decoder) || !why.empty()) {
        Log::warning("cannot decode " + clip.path() + ", it is silent: " + why);
        ring.finish();
        return;
    }
    bool cacheLater = !src.cache && MusicCache::enabled();
    std::int16_t samples[2 * 4096];
    bool wrapped = false;  // the loop came round without a sample in between
    for (;;) {
        while (ring.room() > 0) {
            const long n =
                src.read(samples, static_cast<long>(std::min<std::size_t>(ring.room(), 4096)));
            if (n > 0) {
                ring.write(samples, static_cast<std::size_t>(n));
                wrapped = false;
                continue;
            }
            if (n == 0 && loop && !wrapped && src.rewind()) {
                wrapped = true;
                continue;
            }
            if (n < 0) Log::warning("cannot decode " + clip.path() + " further, it stops there");
            ring.finish();
            return;
        }
        if (cacheLater) {
            cacheLater = false;
            auto cache = MusicCache::build(clip.file()) ? MusicCache::open(clip.file()) : nullptr;
            if (cache && src.at <= cache->frames()) {
                src.cache = std::move(cache);
                src.decoder.reset();
            }
        }
        // Full: back when a refill's worth has been heard.
        if (!f.rest()) return;
    }
}

}  // namespace

std::int64_t MusicStream::frameAt(double seconds, bool loop, std::int64_t frames, int frequency) {
    if (frequency <= 0 || frames <= 0 || !(seconds > 0)) return 0;
    double at = seconds * frequency;
    if (loop) at = std::fmod(at, static_cast<double>(frames));
    return std::min(static_cast<std::int64_t>(std::floor(at)), frames);
}

bool MusicStream::play(std::shared_ptr<const AudioClip> clip, double seconds, bool loop,
                       float volume) {
    const MixerApi* mix = AudioDevice::mixer();
    if (!mix || !AudioDevice::playbackAvailable() || !clip || clip->file().empty()) return false;
    if (!SoundDecoder::available()) return false;
    stop();  // the stream and its worker are ours now
    Stream& s = gStream;
    s.clip = std::move(clip);
    s.ring = std::make_shared<PcmStream>(kAheadFrames);
    s.feeder = std::make_unique<Feeder>();
    s.feeder->thread = std::thread(feedAhead, std::cref(*s.clip), seconds, loop, std::ref(*s.ring),
                                   std::ref(*s.feeder));
    s.volume.store(mixVolume(volume));
    s.done.store(false);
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
    // Unhooking waits for a running callback: after it nothing reads the ring.
    if (const MixerApi* mix = AudioDevice::mixer()) mix->hookMusic(nullptr, nullptr);
    Stream& s = gStream;
    s.done.store(true);
    if (s.feeder) s.feeder->stop();
    s.feeder.reset();
    s.ring.reset();
    s.clip.reset();
}

bool MusicStream::playing() {
    return gStream.ring && !gStream.done.load();
}

}  // namespace platform
