/*
 * Plays the right or wrong sound through one shared AudioSource, taken from this component's
 * object in onStart. The static calls need no instance, but without a live source they only look
 * up the clip.
 */
#include "audio/audio_fx.h"

#include "platform/core/class_state.h"
#include "platform/media/resources.h"

namespace audio {

platform::Ref<platform::AudioSource> AudioFx::audioFx;
std::shared_ptr<platform::AudioClip> AudioFx::correctFx;
std::shared_ptr<platform::AudioClip> AudioFx::wrongFx;

namespace {
const bool kReset = platform::ClassState::onReset([] {
    AudioFx::audioFx = {};
    AudioFx::correctFx = AudioFx::wrongFx = nullptr;
});

void playOn(const std::shared_ptr<platform::AudioClip>& clip) {
    auto* source = AudioFx::audioFx.get();
    if (!source) return;
    // Both sounds use this source, so the new clip replaces the last one.
    source->clip = clip;
    if (clip) source->play();
}
}  // namespace

void AudioFx::onStart() {
    audioFx = object().get<platform::AudioSource>();
}

void AudioFx::playCorrectAudio() {
    correctFx = platform::Resources::clip("audio/fx/correct");
    playOn(correctFx);
}

void AudioFx::playWrongAudio() {
    wrongFx = platform::Resources::clip("audio/fx/mini-wrong");
    playOn(wrongFx);
}

}  // namespace audio
