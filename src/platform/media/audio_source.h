// Plays a clip. Each source has its own mixer channel, so sources never cut each other off.
// State follows the game clock: play() starts at the current game time and isPlaying() turns
// false once the clip's length has passed in game time (unless loop), with or without an audio
// device, so headless runs keep exactly the same state. play() on a playing source restarts it
// (with the current clip). Disabling the source stops it (no trace); volume changes apply live.
// The volume heard is `volume` times the grown-ups' volume of the source's group (AudioMix).
// Trace lines: "audio play <object name> <clip path>", then "audio volume <object name> <volume
// heard>" when that is below 1, "audio stop <object name>" (only when a playing source is
// stopped with stop()).
#pragma once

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
    int channel_ = -1;
    bool playing_ = false;
    bool onDevice_ = false;  // started on a real sound device
    double startTime_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace platform
