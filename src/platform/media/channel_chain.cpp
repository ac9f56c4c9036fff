#include "platform/media/channel_chain.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/media/audio_device.h"
#include "platform/media/mixer_library.h"

namespace platform {
namespace {

// What a channel plays and what follows it. A prompt lines up all its fragments at once, so
// that the device joins them even when the game runs late; the game then asks for each in turn
// and finds it queued, sounding, or already heard (recent).
struct Slot {
    static constexpr int kDepth = 4;
    SoundChunk* queued[kDepth] = {};  // in order; each starts when the one before it ends
    int count = 0;
    SoundChunk* recent[kDepth] = {};  // the chunks started since the last start by the game
    int started = 0;

    SoundChunk* pop() {
        if (count == 0) return nullptr;
        SoundChunk* next = queued[0];
        for (int i = 1; i < count; ++i) queued[i - 1] = queued[i];
        --count;
        return next;
    }
    void remember(SoundChunk* chunk) {
        if (started == kDepth) {
            for (int i = 1; i < kDepth; ++i) recent[i - 1] = recent[i];
            --started;
        }
        recent[started++] = chunk;
    }
    // The list without `chunk`, in order; its new length.
    static int drop(SoundChunk** list, int n, SoundChunk* chunk) {
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (list[i] != chunk) list[kept++] = list[i];
        return kept;
    }
    bool has(SoundChunk* const* list, int n, SoundChunk* chunk) const {
        for (int i = 0; i < n; ++i)
            if (list[i] == chunk) return true;
        return false;
    }
};
Slot gSlots[ChannelChain::kMaxChannels];
SDL_SpinLock gLock = 0;
std::atomic<const MixerApi*> gMix{nullptr};

// A fade in progress on a channel: frames of it still to mix.
struct Fade {
    std::atomic<int> left{0};
    std::atomic<bool> active{false};
};
Fade gFades[ChannelChain::kMaxChannels];
constexpr int kFadeFrames = AudioDevice::kFrequency * ChannelChain::kFadeMs / 1000;

bool valid(int channel) {
    return channel >= 0 && channel < ChannelChain::kMaxChannels;
}

// Audio thread, inside the mix (or the main thread, inside a halt it asked for).
void SDLCALL channelFinished(int channel) {
    if (!valid(channel)) return;
    SDL_AtomicLock(&gLock);
    SoundChunk* next = gSlots[channel].pop();
    if (next) gSlots[channel].remember(next);
    SDL_AtomicUnlock(&gLock);
    // The mixer keeps mixing this channel after the callback: the chunk follows at once.
    if (next)
        if (const MixerApi* mix = gMix.load()) mix->playChannel(channel, next, 0);
}

// Audio thread: scales the channel's samples (16-bit, interleaved) down to silence.
void SDLCALL fadeSamples(int channel, void* stream, int len, void* data) {
    (void)channel;
    auto* fade = static_cast<Fade*>(data);
    auto* samples = static_cast<std::int16_t*>(stream);
    const int frames = len / (AudioDevice::kChannels * AudioDevice::kBytesPerSample);
    int left = fade->left.load();
    for (int f = 0; f < frames; ++f) {
        const float gain = left > 0 ? static_cast<float>(left) / kFadeFrames : 0.f;
        if (left > 0) --left;
        for (int c = 0; c < AudioDevice::kChannels; ++c) {
            auto& s = samples[f * AudioDevice::kChannels + c];
            s = static_cast<std::int16_t>(static_cast<float>(s) * gain);
        }
    }
    fade->left.store(left);
}

void SDLCALL fadeRemoved(int channel, void* data) {
    (void)channel;
    static_cast<Fade*>(data)->active.store(false);
}

}  // namespace

void ChannelChain::install(const MixerApi* mix) {
    gMix.store(mix);
    mix->channelFinished(channelFinished);
}

void ChannelChain::queue(int channel, SoundChunk* next) {
    if (!valid(channel)) return;
    SDL_AtomicLock(&gLock);
    Slot& slot = gSlots[channel];
    if (slot.count < Slot::kDepth) slot.queued[slot.count++] = next;
    SDL_AtomicUnlock(&gLock);
}

bool ChannelChain::holds(int channel, SoundChunk* chunk) {
    if (!valid(channel) || !chunk) return false;
    const MixerApi* mix = gMix.load();
    SDL_AtomicLock(&gLock);
    Slot& slot = gSlots[channel];
    bool queued = slot.has(slot.queued, slot.count, chunk);
    const bool current = slot.has(slot.recent, slot.started, chunk);
    // Queued behind a chunk that had already ended when it was queued: nothing will start it.
    if (queued && mix && !mix->playing(channel)) {
        slot.count = 0;
        queued = false;
    }
    SDL_AtomicUnlock(&gLock);
    return queued || current;
}

void ChannelChain::started(int channel, SoundChunk* chunk) {
    if (!valid(channel)) return;
    SDL_AtomicLock(&gLock);
    gSlots[channel].count = 0;
    gSlots[channel].started = 0;
    gSlots[channel].remember(chunk);
    SDL_AtomicUnlock(&gLock);
}

void ChannelChain::clear(int channel) {
    if (!valid(channel)) return;
    SDL_AtomicLock(&gLock);
    gSlots[channel].count = 0;
    SDL_AtomicUnlock(&gLock);
}

void ChannelChain::forget(SoundChunk* chunk) {
    SDL_AtomicLock(&gLock);
    for (Slot& slot : gSlots) {
        slot.count = slot.drop(slot.queued, slot.count, chunk);
        slot.started = slot.drop(slot.recent, slot.started, chunk);
    }
    SDL_AtomicUnlock(&gLock);
}

void ChannelChain::fadeOut(int channel) {
    const MixerApi* mix = gMix.load();
    if (!valid(channel) || !mix) return;
    clear(channel);
    if (!mix->playing(channel)) return;
    Fade& fade = gFades[channel];
    if (!fade.active.load()) {
        fade.left.store(kFadeFrames);
        fade.active.store(true);
        if (mix->registerEffect(channel, fadeSamples, fadeRemoved, &fade) == 0) {
            // No effect: a halt it is.
            fade.active.store(false);
            mix->haltChannel(channel);
            return;
        }
    }
    mix->expireChannel(channel, kHaltAfterMs);
}

}  // namespace platform
