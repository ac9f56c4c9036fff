/*
 * Keeps one music player for the app and starts or stops it by the saved switch. The switch is
 * read at each onEnable, so enabling the component again applies a changed setting.
 */
#include "audio/music_manager.h"

#include "platform/core/long_lived.h"
#include "platform/services/save_store.h"

namespace audio {
namespace {
platform::LongLived<MusicManager> gInstance;
}  // namespace

MusicManager* MusicManager::instance() {
    return gInstance.get();
}

void MusicManager::onCreate() {
    platform::Application::setTargetFrameRate(30);
    gInstance.claim(*this);  // a later copy destroys its own object
}

void MusicManager::onEnable() {
    auto* source = object().get<platform::AudioSource>();
    if (platform::SaveStore::hasKey(kMusicKey)) {
        if (platform::SaveStore::getInt(kMusicKey) == 1) {
            if (source && !source->isPlaying()) source->play();
            // The status follows the switch, even when the object has no AudioSource to play.
            musicStatus = true;
        } else {
            if (source) source->stop();
            musicStatus = false;
        }
    } else {
        platform::SaveStore::setInt(kMusicKey, 1);
        if (source && !source->isPlaying()) source->play();
        musicStatus = true;
    }
}

}  // namespace audio
