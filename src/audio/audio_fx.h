// The effect sounds of an answer: a chime when right, a soft tone when wrong, on the effect
// channel (the audio source beside this component). Called by the activities directly.
#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace audio {

class AudioFx : public platform::Behaviour<AudioFx> {
  public:
    static platform::Ref<platform::AudioSource> audioFx;
    static std::shared_ptr<platform::AudioClip> correctFx;
    static std::shared_ptr<platform::AudioClip> wrongFx;

    static void playCorrectAudio();
    static void playWrongAudio();

  protected:
    void onStart() override;
};

}  // namespace audio
