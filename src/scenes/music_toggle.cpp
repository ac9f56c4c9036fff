/*
 * Flips the flag on the shared music manager, plays or stops the audio source on that manager's
 * object, saves the flag, then redraws picture and words from it.
 */
#include "scenes/music_toggle.h"

#include "audio/music_manager.h"
#include "platform/media/audio_source.h"
#include "platform/media/image.h"
#include "platform/media/resources.h"
#include "platform/services/save_store.h"

namespace scenes {

void MusicToggle::toggle() {
    auto* music = audio::MusicManager::instance();
    if (!music) return;
    auto* source = music->object().get<platform::AudioSource>();
    music->musicStatus = !music->musicStatus;
    // With no source on the object, the flag still flips and is saved.
    if (source) {
        if (music->musicStatus)
            source->play();
        else
            source->stop();
    }
    platform::SaveStore::setInt(audio::MusicManager::kMusicKey, music->musicStatus ? 1 : 2);
    refresh();
}

void MusicToggle::refresh() {
    auto* music = audio::MusicManager::instance();
    // With no music manager the switch reads off, and toggle() changes nothing.
    bool on = music ? music->musicStatus : false;
    if (auto* image = object().get<platform::Image>())
        image->sprite = platform::Resources::sprite(on ? "images/ui/music-on" : "images/ui/music-off");
    if (label) label->text = on ? "Music: on" : "Music: off";
    object().touch();
}

}  // namespace scenes
