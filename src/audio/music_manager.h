// The background music for the whole app, on its own long-lived object "MusicManager". It
// follows the saved switch "musicCheck" (1 on, anything else off; first start: on).
#pragma once

#include "platform/core/engine.h"
#include "platform/media/audio_source.h"

namespace audio {

class MusicManager : public platform::Behaviour<MusicManager> {
  public:
    static constexpr const char* kMusicKey = "musicCheck";
    bool musicStatus = true;  // whether music is meant to be playing

    static MusicManager* instance();

  protected:
    void onCreate() override;
    void onEnable() override;
};

}  // namespace audio
