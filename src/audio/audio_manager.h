// The button sound for the whole app: one long-lived player that pops on every PopButton.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"

namespace audio {

class AudioManager : public platform::Behaviour<AudioManager> {
  public:
    platform::AudioSource* audioPlayer = nullptr;  // its own source; the clip is the pop

    // The registered instance; when none is yet, the first one found in the loaded scenes is
    // registered (and kept across loads).
    static AudioManager* instance();
    // Kept for buttons that want a sound without a message: it makes none by itself.
    static void playPopButton() {}

    void OnPopButton(const platform::Message& m);

  protected:
    void onCreate() override;
    void onStart() override;
    void onDisable() override;
};

}  // namespace audio
