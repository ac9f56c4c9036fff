#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/audio_device.h"
#include "platform/media/mixer_library.h"
#include "platform/media/music_stream.h"
#include "platform/media/pcm_stream.h"

namespace platform {
namespace {
// The source whose long clip the mixer's one music stream is playing.
const AudioSource* gMusicOwner = nullptr;
}  // namespace

// A copy is a fresh source: same settings, not playing, no channel of its own yet.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o),
      clip(o.clip),
      volume(o.volume),
      group(o.group),
      loop(o.loop),
      playOnEnable(o.playOnEnable) {}

void AudioSource::play() {
    if (!clip) return;
    if (!isEnabled()) return;
    if (Log::tracing()) {
        Log::trace("audio play " + object().name() + " " + clip->path());
        // The volume heard on a line of its own: the play line keeps its shape for readers.
        if (const float heard = heardVolume(); heard < 1) {
            char at[16];
            std::snprintf(at, sizeof at, " %.2f", heard);
            Log::trace("audio volume " + object().name() + at);
        }
    }
    playing_ = true;
    startTime_ = engine().time();
    onDevice_ = false;
    startOnDevice();
}

void AudioSource::startOnDevice() {
    if (!AudioDevice::playbackAvailable()) return;
    const MixerApi* mix = AudioDevice::mixer();
    if (clip->isLong()) {
        // One stream at a time: the newest long clip takes it over, as soon as its PCM is
        // decoded (onLateUpdate asks again every frame until then), where game time says.
        appliedVolume_ = heardVolume();
        if (!MusicStream::play(clip, time(), loop, appliedVolume_)) return;
        gMusicOwner = this;
        onDevice_ = true;
        return;
    }
    onDevice_ = true;
    if (clip->stream()) {
        if (channel_ < 0) channel_ = AudioDevice::acquireChannel();
        if (channel_ < 0) return;
        mix->haltChannel(channel_);
        appliedVolume_ = heardVolume();
        mix->volume(channel_, static_cast<int>(appliedVolume_ * MIX_MAX_VOLUME));
        PcmStream::play(mix, channel_, clip->stream());
        return;
    }
    if (clip->chunk()) {
        if (channel_ < 0) channel_ = AudioDevice::acquireChannel();
        if (channel_ >= 0) {
            mix->haltChannel(channel_);
            appliedVolume_ = heardVolume();
            mix->volume(channel_, static_cast<int>(appliedVolume_ * MIX_MAX_VOLUME));
            mix->playChannel(channel_, clip->chunk(), loop ? -1 : 0);
        }
    }
}

void AudioSource::stop() {
    if (isPlaying()) Log::trace("audio stop " + object().name());
    halt();
}

void AudioSource::halt() {
    playing_ = false;
    onDevice_ = false;
    if (gMusicOwner == this) {
        gMusicOwner = nullptr;
        MusicStream::stop();
    }
    if (channel_ >= 0 && AudioDevice::playbackAvailable())
        AudioDevice::mixer()->haltChannel(channel_);
}

float AudioSource::heardVolume() const {
    return std::clamp(volume, 0.f, 1.f) * AudioMix::volume(group);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    // The same tolerance as a routine's WaitSeconds: waiting for the length sees it stopped.
    return engine().time() - startTime_ + 1e-6 < clip->length();
}

double AudioSource::time() const {
    if (!isPlaying()) return 0;
    double t = engine().time() - startTime_;
    if (loop && clip->length() > 0) t = std::fmod(t, clip->length());
    return t;
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onLateUpdate() {
    // Game time decides when a clip is over; the device just follows.
    if (!playing_) return;
    if (!isPlaying()) {
        halt();
        return;
    }
    // Music started before the sound device was open (the first screen) joins in now. Without
    // a device the clip is not looked at: that would decode it before the first frame.
    if (!AudioDevice::playbackAvailable()) return;
    if (!onDevice_ && clip->isLong()) startOnDevice();
    float v = heardVolume();
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (gMusicOwner == this)
        MusicStream::setVolume(v);
    else if (channel_ >= 0)
        AudioDevice::mixer()->volume(channel_, static_cast<int>(v * MIX_MAX_VOLUME));
}

void AudioSource::onDisable() {
    halt();
}

void AudioSource::onDestroy() {
    halt();
    if (channel_ >= 0) AudioDevice::releaseChannel(channel_);
    channel_ = -1;
}

}  // namespace platform
