#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/audio_device.h"
#include "platform/media/channel_chain.h"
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
    // The queued clip, asked for once the one before it is over: the device has joined it on
    // the sample where the previous one ended, so it is not started again there. The game's
    // clock counts it from now, as the waits of whoever asked for it do.
    const bool joins = playing_ && !queued_.empty() && queued_.front() == clip && current_ &&
                       !loop && engine().time() + 1e-6 >= startTime_ + current_->length();
    const bool joined = joins && onDevice_ && channel_ >= 0 && clip->chunk() &&
                        ChannelChain::holds(channel_, clip->chunk());
    if (joins)
        queued_.pop_front();
    else
        queued_.clear();
    playing_ = true;
    current_ = clip;
    startTime_ = engine().time();
    if (joined) return;
    onDevice_ = false;
    startOnDevice();
}

void AudioSource::queue(std::shared_ptr<AudioClip> next) {
    if (!next) return;
    queued_.push_back(next);
    if (!playing_ || !onDevice_ || channel_ < 0) return;
    if (!AudioDevice::playbackAvailable() || next->isLong()) return;
    if (SoundChunk* chunk = next->chunk()) ChannelChain::queue(channel_, chunk);
}

void AudioSource::startOnDevice() {
    if (!AudioDevice::playbackAvailable()) return;
    const MixerApi* mix = AudioDevice::mixer();
    if (current_->isLong()) {
        // One stream at a time: the newest long clip takes it over, as soon as its PCM is
        // decoded (onLateUpdate asks again every frame until then), where game time says.
        appliedVolume_ = heardVolume();
        if (!MusicStream::play(current_, time(), loop, appliedVolume_)) return;
        gMusicOwner = this;
        onDevice_ = true;
        return;
    }
    onDevice_ = true;
    if (current_->stream()) {
        // A sound made while it plays (a video's): its own channel, nothing queued behind it.
        if (channel_ < 0) channel_ = AudioDevice::acquireChannel();
        if (channel_ < 0) return;
        ChannelChain::clear(channel_);
        mix->haltChannel(channel_);
        appliedVolume_ = heardVolume();
        mix->volume(channel_, static_cast<int>(appliedVolume_ * SDL_MIX_MAXVOLUME));
        PcmStream::play(mix, channel_, current_->stream());
        return;
    }
    if (current_->chunk()) {
        if (channel_ < 0) channel_ = AudioDevice::acquireChannel();
        if (channel_ < 0) return;
        ChannelChain::clear(channel_);
        if (mix->playing(channel_)) {
            // Still sounding: it fades out on its channel, the new clip takes the other one.
            if (spare_ < 0) spare_ = AudioDevice::acquireChannel();
            if (spare_ >= 0) {
                ChannelChain::fadeOut(channel_);
                std::swap(channel_, spare_);
                ChannelChain::clear(channel_);
            }
        }
        mix->haltChannel(channel_);
        appliedVolume_ = heardVolume();
        mix->volume(channel_, static_cast<int>(appliedVolume_ * SDL_MIX_MAXVOLUME));
        mix->playChannel(channel_, current_->chunk(), loop ? -1 : 0);
        ChannelChain::started(channel_, current_->chunk());
        // Started afresh (the device had dropped the chain): what follows is lined up again.
        for (auto& next : queued_)
            if (!next->isLong() && next->chunk()) ChannelChain::queue(channel_, next->chunk());
    }
}

void AudioSource::stop() {
    if (isPlaying()) Log::trace("audio stop " + object().name());
    halt();
}

void AudioSource::halt() {
    playing_ = false;
    onDevice_ = false;
    queued_.clear();
    if (gMusicOwner == this) {
        gMusicOwner = nullptr;
        MusicStream::stop();
    }
    // Faded out, never cut (the fade itself halts it a little later).
    if (channel_ >= 0 && AudioDevice::playbackAvailable()) ChannelChain::fadeOut(channel_);
}

float AudioSource::heardVolume() const {
    return std::clamp(volume, 0.f, 1.f) * AudioMix::volume(group);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !current_) return false;
    if (loop) return true;
    // The same tolerance as a routine's WaitSeconds: waiting for the length sees it stopped.
    return engine().time() - startTime_ + 1e-6 < current_->length();
}

double AudioSource::time() const {
    if (!isPlaying()) return 0;
    double t = engine().time() - startTime_;
    if (loop && current_->length() > 0) t = std::fmod(t, current_->length());
    return t;
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onLateUpdate() {
    // Game time decides when a clip is over; the device just follows.
    if (!playing_) return;
    if (!isPlaying()) {
        // Over in game time: the device plays its last samples out by itself, unless it has
        // gone on to a queued clip nobody asked for.
        if (!queued_.empty() || gMusicOwner == this) {
            halt();
        } else {
            playing_ = false;
            onDevice_ = false;
        }
        return;
    }
    // Music started before the sound device was open (the first screen) joins in now. Without
    // a device the clip is not looked at: that would decode it before the first frame.
    if (!AudioDevice::playbackAvailable()) return;
    if (!onDevice_ && current_->isLong()) startOnDevice();
    float v = heardVolume();
    if (v == appliedVolume_) return;
    appliedVolume_ = v;
    if (gMusicOwner == this)
        MusicStream::setVolume(v);
    else if (channel_ >= 0)
        AudioDevice::mixer()->volume(channel_, static_cast<int>(v * SDL_MIX_MAXVOLUME));
}

void AudioSource::onDisable() {
    halt();
}

void AudioSource::onDestroy() {
    halt();
    for (int* channel : {&channel_, &spare_}) {
        if (*channel >= 0) AudioDevice::releaseChannel(*channel);
        *channel = -1;
    }
}

}  // namespace platform
