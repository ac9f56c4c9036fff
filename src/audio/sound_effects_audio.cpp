/*
 * Answers the correct and wrong answer messages with a randomly chosen voice clip. Both handlers
 * go through say, which first silences the question prompt and any earlier comment, then plays the
 * new clip on the shared source. Listening begins in onStart and ends in onDisable.
 */
#include "audio/sound_effects_audio.h"

#include "app/messages.h"
#include "audio/question_answer_audio.h"
#include "platform/core/class_state.h"
#include "platform/core/random.h"
#include "platform/media/resources.h"
#include "platform/services/translation.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

platform::Ref<platform::AudioSource> SoundEffectsAudio::audioPlayer;
std::shared_ptr<platform::AudioClip> SoundEffectsAudio::positive;
std::shared_ptr<platform::AudioClip> SoundEffectsAudio::negative;

namespace {
const bool kReset = platform::ClassState::onReset([] {
    SoundEffectsAudio::audioPlayer = {};
    SoundEffectsAudio::positive = SoundEffectsAudio::negative = nullptr;
});
}

void SoundEffectsAudio::onCreate() {
    audioPlayer = object().get<platform::AudioSource>();
}

void SoundEffectsAudio::onStart() {
    commentsAudio = platform::SceneObject::find(app::object::SoundEffectsAudio);
    Bus::addListener(app::msg::CORRECTANSWER,
                     MessageHandler::of(this, &SoundEffectsAudio::OnCorrectAnswer));
    Bus::addListener(app::msg::WRONGANSWER,
                     MessageHandler::of(this, &SoundEffectsAudio::OnWrongAnswer));
}

// Names the same object and method pairs as onStart, so no message is delivered to a disabled
// component.
void SoundEffectsAudio::onDisable() {
    Bus::removeListener(app::msg::CORRECTANSWER,
                        MessageHandler::of(this, &SoundEffectsAudio::OnCorrectAnswer));
    Bus::removeListener(app::msg::WRONGANSWER,
                        MessageHandler::of(this, &SoundEffectsAudio::OnWrongAnswer));
}

void SoundEffectsAudio::say(const std::string& path, std::shared_ptr<platform::AudioClip>& slot) {
    // Comes first so that the stop flag is set before the comment starts; otherwise a waiting
    // prompt could speak over it.
    QuestionAnswerAudio::stopQuestions();
    if (commentsAudio)
        if (auto* source = commentsAudio->get<platform::AudioSource>()) source->stop();
    // The caller's static slot receives the clip. If it is null the source is left without a clip
    // and nothing plays, though the prompt has already been cut.
    slot = platform::Resources::clip(path);
    if (auto* player = audioPlayer.get()) {
        player->clip = slot;
        if (slot) player->play();
    }
}

void SoundEffectsAudio::OnCorrectAnswer(const platform::Message&) {
    int n = platform::Random::range(1, 11);
    // A draw of 3 gives positive/positive-3. The auto player recognises praise by "positive" in
    // the clip's path, so renaming the folder and files would affect it.
    say(platform::Translation::voiceFolder() + "positive/positive-" + std::to_string(n), positive);
}

void SoundEffectsAudio::OnWrongAnswer(const platform::Message&) {
    int n = platform::Random::range(1, 7);
    say(platform::Translation::voiceFolder() + "negative/negative-" + std::to_string(n), negative);
}

}  // namespace audio
