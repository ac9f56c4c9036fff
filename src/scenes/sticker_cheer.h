// The sticker scene's cheer: a fanfare as the sticker lands, then the voice telling the child
// the sticker goes into the book. The music steps back while they play and returns after.
#pragma once

#include "platform/core/engine.h"

namespace scenes {

class StickerCheer : public platform::Behaviour<StickerCheer> {
  public:
    static constexpr const char* kFanfare = "audio/fx/fanfare";
    // Under the language's voice folder ("audio/", "audio/de/").
    static constexpr const char* kVoice = "sticker/a-sticker-for-your-book";
    double delay = 0.35;        // the sticker's fall
    double voiceAfter = 0.9;    // into the fanfare's ringing top note
    float musicVolume = 0.35f;  // of the music's own volume, while the cheer plays

    // Set in the scene: one channel each.
    platform::SceneObject* fanfareChannel = nullptr;
    platform::SceneObject* voiceChannel = nullptr;

  protected:
    void onStart() override;
    void onDisable() override;

  private:
    platform::Routine cheer();
    void restoreMusic();
    float musicBefore_ = -1;
};

}  // namespace scenes
