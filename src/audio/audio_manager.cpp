#include "audio/audio_manager.h"

#include "app/messages.h"
#include "platform/core/log.h"
#include "platform/core/long_lived.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

namespace {
platform::LongLived<AudioManager> gInstance;
}  // namespace

AudioManager* AudioManager::instance() {
    return gInstance.get();
}

void AudioManager::onCreate() {
    // The listener comes first: a copy that removes itself takes it away again on disable.
    Bus::addListener(app::msg::PopButton, MessageHandler::of(this, &AudioManager::OnPopButton));
    gInstance.claim(*this);  // a later copy destroys its own object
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
