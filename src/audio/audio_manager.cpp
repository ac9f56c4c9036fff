#include "audio/audio_manager.h"

#include "app/messages.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

namespace {
platform::Ref<AudioManager> gInstance;
const bool kReset = platform::ClassState::onReset([] { gInstance = {}; });
}  // namespace

AudioManager* AudioManager::instance() {
    if (!gInstance) {
        if (auto* found = platform::Engine::get().findComponent<AudioManager>()) {
            gInstance = found;
            found->object().markLongLived();
        }
    }
    return gInstance.get();
}

void AudioManager::onCreate() {
    // The listener comes first: a copy that removes itself takes it away again on disable.
    Bus::addListener(app::msg::PopButton, MessageHandler::of(this, &AudioManager::OnPopButton));
    if (gInstance) {
        engine().destroy(object());
        return;
    }
    gInstance = this;
    object().markLongLived();
}

void AudioManager::onStart() {
    audioPlayer = object().get<platform::AudioSource>();
    platform::Log::info("AudioManager Started");
}

void AudioManager::onDisable() {
    Bus::removeListener(app::msg::PopButton, MessageHandler::of(this, &AudioManager::OnPopButton));
}

void AudioManager::OnPopButton(const platform::Message&) {
    if (audioPlayer) audioPlayer->play();
}

}  // namespace audio
