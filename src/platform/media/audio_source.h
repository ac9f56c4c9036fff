// Plays a clip. Each source has its own mixer channel, so sources never cut each other off.
// State follows the game clock: play() starts at the current game time and isPlaying() turns
// false once the clip's length has passed in game time (unless loop), with or without an audio
// device, so headless runs keep exactly the same state. play() on a playing source restarts it
// (with the current clip). Disabling the source stops it (no trace); volume changes apply live.
// Nothing is ever cut while it still sounds: a restart or a stop fades the old sound out over
// 5 ms on the device (the new clip starts at once on a second channel of the source).
// Chains: queue(next) lines up the clip that follows the playing one (called again, the one
// after that, and so on). The device starts each on the sample after the last of the one
// before it (see media/channel_chain.h); play() with the first queued clip
// once the playing one is over in game time (a routine that waited its length, in the frame
// the wait ends) finds it sounding and does not start it again; the game's clock counts it
// from that play(), so headless state is as before. Any other play(), a stop(), or the playing
// clip ending without that play() drops it (and fades it out if the device had begun it).
// The volume heard is `volume` times the grown-ups' volume of the source's group (AudioMix).
// Trace lines: "audio play <object name> <clip path>" (a chained clip too, when play() takes it
// up), then "audio volume <object name> <volume heard>" when that is below 1, "audio stop
// <object name>" (only when a playing source is stopped with stop()).
#pragma once

#include <deque>
#include <memory>

#include "platform/core/component.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_mix.h"

namespace platform {

class AudioSource : public Behaviour<AudioSource> {
  public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<AudioClip> clip) : clip(std::move(clip)) {}
    AudioSource(const AudioSource& o);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    AudioMix::Group group = AudioMix::Group::Effects;
    bool loop = false;
    bool playOnEnable = false;  // music: plays every time the source is enabled

    void play();
    void queue(std::shared_ptr<AudioClip> next);
    void stop();
    bool isPlaying() const;
    float heardVolume() const;  // volume times its group's, 0..1
    double time() const;        // seconds into the clip (wraps when looping), 0 when not playing

  protected:
    void onEnable() override;
    void onLateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void halt();
    void startOnDevice();
    std::shared_ptr<AudioClip> current_;  // what play() started (clip may change meanwhile)
    std::deque<std::shared_ptr<AudioClip>> queued_;
    int channel_ = -1;
    int spare_ = -1;  // takes over while channel_ fades out a cut clip
    bool playing_ = false;
    bool onDevice_ = false;  // started on a real sound device
    double startTime_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace platform
