/*
 * Stops the music's audio source for an ad; AdManager::delayBackAudio plays it again after the ad
 * closes.
 */
#include "ads/ad_music.h"

#include "app/messages.h"
#include "audio/music_manager.h"
#include "platform/core/scene_object.h"
#include "platform/media/audio_source.h"

namespace ads {

void stopMusicForAd() {
    auto* music = platform::SceneObject::find(app::object::MusicManager);
    if (!music) return;
    auto* manager = music->get<audio::MusicManager>();
    auto* source = music->get<platform::AudioSource>();
    // The restart tests musicStatus too, so while it is false neither touches the source.
    if (manager && manager->musicStatus && source) source->stop();
}

}  // namespace ads
