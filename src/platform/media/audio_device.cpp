/*
 * Manages the single mixer device of the process, which is closed, open on the dummy driver or
 * open on a real output. openPlayback replaces a dummy device with a real one, while ensureDecoder
 * accepts whichever is open; both open through openMixer. Channel reservations are kept apart from
 * the device, so they outlast a close and reopen.
 */
#include "platform/media/audio_device.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/core/log.h"
#include "platform/media/channel_chain.h"
#include "platform/media/mixer_library.h"
#include "platform/media/music_stream.h"

namespace platform {
namespace {
struct DeviceState {
    bool open = false;
    bool real = false;
    bool exitHook = false;
    const MixerApi* mix = nullptr;  // the table the device was opened with
    std::vector<bool> used;
};
DeviceState& state() {
    static DeviceState s;
    return s;
}

void shutdown() {
    auto& s = state();
    // The exit hook may run after close(), and then there is nothing left to do.
    if (!s.open) return;
    MusicStream::stop();  // its worker goes, and it lets go of its clip
    s.mix->haltChannel(-1);
    s.mix->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = s.real = false;
}

bool openMixer(const MixerApi* mix, bool dummy) {
    auto& s = state();
    // The hint is set only around the init, so a later real open chooses its driver as usual.
    if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (dummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) return false;
    if (mix->openAudio(AudioDevice::kFrequency, AUDIO_S16SYS, AudioDevice::kChannels,
                       AudioDevice::kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ChannelChain::install(mix);
    // A reopened mixer gets as many channels as before, so the numbers sources still hold stay
    // valid.
    int channels = s.used.empty() ? 32 : static_cast<int>(s.used.size());
    mix->allocateChannels(channels);
    s.used.resize(static_cast<size_t>(channels), false);
    s.mix = mix;
    s.open = true;
    s.real = !dummy;
    if (!s.exitHook) {
        s.exitHook = true;
        // Registered after state() has built its static, so the hook runs before that static is
        // destroyed.
        std::atexit(shutdown);
    }
    return true;
}
}  // namespace

bool AudioDevice::openPlayback() {
    auto& s = state();
    if (s.open && s.real) return true;
    // Without the sound library there is nothing to open (it has warned once).
    const MixerApi* mix = MixerLibrary::get();
    if (!mix) return false;
    if (s.open) shutdown();  // decoded clips stay valid: the format never changes
    if (openMixer(mix, false)) return true;
    Log::warning(std::string("no audio device, sounds are silent: ") + SDL_GetError());
    // On the dummy device clips can still be decoded, but false tells the caller that nothing is
    // heard.
    openMixer(mix, true);
    return false;
}

void AudioDevice::close() {
    shutdown();
}

bool AudioDevice::ensureDecoder() {
    auto& s = state();
    const MixerApi* mix = MixerLibrary::get();
    if (!mix) return false;
    if (s.open) return true;
    if (openMixer(mix, true)) return true;
    Log::warning(std::string("audio decoder unavailable: ") + SDL_GetError());
    return false;
}

void AudioDevice::pausePlayback(bool paused) {
    MusicStream::setPaused(paused);
    if (!playbackAvailable()) return;
    if (const MixerApi* mix = mixer()) paused ? mix->pause(-1) : mix->resume(-1);
}

bool AudioDevice::playbackAvailable() {
    return state().open && state().real;
}

const MixerApi* AudioDevice::mixer() {
    return state().open ? state().mix : nullptr;
}

int AudioDevice::acquireChannel() {
    auto& s = state();
    if (!s.open) return -1;
    for (size_t i = 0; i < s.used.size(); ++i)
        if (!s.used[i]) {
            s.used[i] = true;
            return static_cast<int>(i);
        }
    // All taken: with 32 in use the list grows to 64 and channel 32 is handed out; existing
    // numbers don't move.
    size_t n = s.used.size();
    s.used.resize(n * 2, false);
    s.mix->allocateChannels(static_cast<int>(s.used.size()));
    s.used[n] = true;
    return static_cast<int>(n);
}

void AudioDevice::releaseChannel(int channel) {
    auto& s = state();
    if (channel < 0 || static_cast<size_t>(channel) >= s.used.size()) return;
    // What it still plays fades out (ChannelChain::fadeOut) rather than stop with a click; the
    // next owner halts it before it plays.
    if (s.open) ChannelChain::fadeOut(channel);
    // Cleared with the device closed too, or the number would stay taken after a reopen.
    s.used[static_cast<size_t>(channel)] = false;
}

}  // namespace platform
