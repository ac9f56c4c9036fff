#include "app/main_app_manager.h"
#include "audio/audio_manager.h"
#include "audio/music_manager.h"
#include "platform/media/audio_source.h"
#include "platform/media/resources.h"
#include "scenes/scenes.h"

namespace scenes {

using namespace platform;

void addLongLivedObjects(Engine& e) {
    e.createObject("MainAppManager").add<app::MainAppManager>();

    auto& music = e.createObject("MusicManager");
    auto& track = music.add<AudioSource>(Resources::clip("audio/music/theme"));
    track.loop = true;
    track.volume = 1;
    music.add<audio::MusicManager>();

    auto& pop = e.createObject("AudioManager");
    auto& popSource = pop.add<AudioSource>(Resources::clip("audio/fx/pop"));
    popSource.volume = 0.8f;
    pop.add<audio::AudioManager>();
}

}  // namespace scenes
