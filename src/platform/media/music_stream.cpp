#include "platform/media/music_stream.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/log.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_device.h"
#include "platform/media/mixer_library.h"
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

    // Sleeps until the callback asks for more (or, at the latest, until a refill's worth of
    // real time has passed) or the feeder is told to go; false when told.
    bool rest() {
        std::unique_lock<std::mutex> lock(m);
        const auto refill = std::chrono::duration<double>(
            static_cast<double>(MusicStream::kRefillFrames) / AudioDevice::kFrequency);
        wake.wait_for(lock, refill, [&] { return quit || asked.load(); });
        asked.store(false);
        return !quit;
    }
    // Audio thread: never takes the lock. A wake-up that slips in just before the worker
    // sleeps is made good by the next callback's.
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
    Uint16 format = AUDIO_S16SYS;
    // Either side.
    std::atomic<int> volume{SDL_MIX_MAXVOLUME};
    std::atomic<bool> done{true};
    std::atomic<bool> paused{false};
};
Stream gStream;

constexpr int kFrameBytes = AudioDevice::kChannels * AudioDevice::kBytesPerSample;

// Runs on the audio thread; the mixer has silenced the buffer and mixes the sound channels on
// top afterwards. What the worker has not decoded yet (only ever at the very start) is silence.
void SDLCALL feed(void*, Uint8* out, int len) {
    Stream& s = gStream;
    if (!s.ring || s.done.load(std::memory_order_relaxed) || len <= 0) return;
    if (s.paused.load(std::memory_order_relaxed)) return;
    const int volume = s.volume.load(std::memory_order_relaxed);
    std::int16_t samples[2 * 1024];
    std::size_t frames = static_cast<std::size_t>(len) / kFrameBytes;
    while (frames > 0) {
        const std::size_t n = s.ring->read(samples, std::min<std::size_t>(frames, 1024));
        if (n == 0) break;
        SDL_MixAudioFormat(out, reinterpret_cast<const Uint8*>(samples), s.format,
                           static_cast<Uint32>(n * kFrameBytes), volume);
        out += n * kFrameBytes;
        frames -= n;
    }
    if (s.ring->drained()) s.done.store(true, std::memory_order_relaxed);
    if (s.ring->room() >= MusicStream::kRefillFrames) s.feeder->ask();
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * SDL_MIX_MAXVOLUME));
}

// The worker: decodes the file into the ring, a refill's worth at a time, from `seconds` in;
// a loop goes on from the file's first sample after its last.
void decodeAhead(const AudioClip& clip, double seconds, bool loop, PcmStream& ring, Feeder& f) {
    std::string why;
    auto decoder = SoundDecoder::open(clip.file(), why);
    if (decoder) {
        const std::int64_t at =
            MusicStream::frameAt(seconds, loop, decoder->frames(), decoder->rate());
        if (at > 0 && !decoder->seek(at)) why = "cannot go to " + std::to_string(at);
    }
    if (!decoder || !why.empty()) {
        Log::warning("cannot decode " + clip.path() + ", it is silent: " + why);
        ring.finish();
        return;
    }
    std::int16_t samples[2 * 4096];
    bool wrapped = false;  // the loop came round without a sample in between
    for (;;) {
        while (ring.room() > 0) {
            const long n =
                decoder->read(samples, static_cast<long>(std::min<std::size_t>(ring.room(), 4096)));
            if (n > 0) {
                ring.write(samples, static_cast<std::size_t>(n));
                wrapped = false;
                continue;
            }
            if (n == 0 && loop && !wrapped && decoder->rewind()) {
                wrapped = true;
                continue;
            }
            if (n < 0) Log::warning("cannot decode " + clip.path() + " further, it stops there");
            ring.finish();
            return;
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
    int frequency = AudioDevice::kFrequency, channels = AudioDevice::kChannels;
    Uint16 format = AUDIO_S16SYS;
    mix->querySpec(&frequency, &format, &channels);
    stop();  // the stream and its worker are ours now
    Stream& s = gStream;
    s.clip = std::move(clip);
    s.format = format;
    s.ring = std::make_shared<PcmStream>(kAheadFrames);
    s.feeder = std::make_unique<Feeder>();
    s.feeder->thread = std::thread(decodeAhead, std::cref(*s.clip), seconds, loop,
                                   std::ref(*s.ring), std::ref(*s.feeder));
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
