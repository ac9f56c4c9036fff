#include "audio/music_manager.h"

#include "platform/core/class_state.h"
#include "platform/services/save_store.h"

namespace audio {
namespace {
platform::Ref<MusicManager> gInstance;
const bool kReset = platform::ClassState::onReset([] { gInstance = {}; });
}  // namespace

MusicManager* MusicManager::instance() {
    if (!gInstance) {
        if (auto* found = platform::Engine::get().findComponent<MusicManager>()) {
            gInstance = found;
            found->object().markLongLived();
        }
    }
    return gInstance.get();
}

void MusicManager::onCreate() {
    platform::Application::setTargetFrameRate(30);
    if (gInstance) {
        engine().destroy(object());
        return;
    }
    gInstance = this;
    object().markLongLived();
}

void MusicManager::onEnable() {
    auto* source = object().get<platform::AudioSource>();
    if (platform::SaveStore::hasKey(kMusicKey)) {
        if (platform::SaveStore::getInt(kMusicKey) == 1) {
            if (source && !source->isPlaying()) source->play();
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
