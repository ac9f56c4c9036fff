// The praise and correction voice: on every answer it cuts the spoken prompt off and says
// something kind, picked at random (eleven praises, seven gentle corrections).
#pragma once

#include <memory>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace audio {

class SoundEffectsAudio : public platform::Behaviour<SoundEffectsAudio> {
  public:
    platform::SceneObject* commentsAudio = nullptr;  // the object "SoundEffectsAudio"
    static platform::Ref<platform::AudioSource> audioPlayer;
    static std::shared_ptr<platform::AudioClip> positive;
    static std::shared_ptr<platform::AudioClip> negative;

    void OnCorrectAnswer(const platform::Message& m);
    void OnWrongAnswer(const platform::Message& m);

  protected:
    void onCreate() override;
    void onStart() override;
    void onDisable() override;

  private:
    void say(const std::string& path, std::shared_ptr<platform::AudioClip>& slot);
};

}  // namespace audio
