/*
 * Plays a fanfare and then a voice clip over lowered music, in one routine begun when the object
 * starts. The routine saves the music's volume, scales it down and times its later waits by the
 * clips' lengths. The saved volume goes back at the end or on disabling, whichever comes first.
 */
#include "scenes/sticker_cheer.h"

#include <algorithm>

#include "app/messages.h"
#include "platform/media/audio_source.h"
#include "platform/media/resources.h"
#include "platform/services/translation.h"

namespace scenes {

using namespace platform;

namespace {
AudioSource* music() {
    auto* o = SceneObject::find(app::object::MusicManager);
    return o ? o->get<AudioSource>() : nullptr;
}

// Returns 0 when the source or the clip is missing, so cheer() does not wait for a sound that
// never started.
double play(SceneObject* channel, const std::string& clipPath) {
    auto* source = channel ? channel->get<AudioSource>() : nullptr;
    auto clip = Resources::clip(clipPath);
    if (!source || !clip) return 0;
    source->clip = clip;
    source->play();
    return clip->length();
}
}  // namespace

void StickerCheer::onStart() {
    startRoutine(cheer());
}

void StickerCheer::onDisable() {
    restoreMusic();
}

void StickerCheer::restoreMusic() {
    // A negative value means nothing is left to restore, so a second call changes nothing.
    if (musicBefore_ < 0) return;
    if (auto* source = music()) source->volume = musicBefore_;
    musicBefore_ = -1;
}

Routine StickerCheer::cheer() {
    co_await WaitSeconds{delay};
    if (auto* source = music()) {
        musicBefore_ = source->volume;
        source->volume = musicBefore_ * musicVolume;
    }
    const double fanfare = play(fanfareChannel, kFanfare);
    // A fanfare shorter than voiceAfter brings the voice in sooner.
    co_await WaitSeconds{std::min(voiceAfter, fanfare)};
    const double voice = play(voiceChannel, Translation::voiceFolder() + kVoice);
    co_await WaitSeconds{voice + 0.2};
    restoreMusic();
}

}  // namespace scenes
