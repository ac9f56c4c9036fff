#include "audio/question_answer_audio.h"

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/media/resources.h"

namespace audio {

using platform::AudioClip;
using platform::Resources;

platform::Ref<platform::AudioSource> QuestionAnswerAudio::audioPlayer;
std::shared_ptr<AudioClip> QuestionAnswerAudio::questionPart1;
std::shared_ptr<AudioClip> QuestionAnswerAudio::questionPart2;
std::shared_ptr<AudioClip> QuestionAnswerAudio::questionPart3;
std::shared_ptr<AudioClip> QuestionAnswerAudio::questionPart4;
std::shared_ptr<AudioClip> QuestionAnswerAudio::countingNumber;
bool QuestionAnswerAudio::stopQ = false;

namespace {
const bool kReset = platform::ClassState::onReset([] {
    QuestionAnswerAudio::audioPlayer = {};
    QuestionAnswerAudio::questionPart1 = QuestionAnswerAudio::questionPart2 = nullptr;
    QuestionAnswerAudio::questionPart3 = QuestionAnswerAudio::questionPart4 = nullptr;
    QuestionAnswerAudio::countingNumber = nullptr;
    QuestionAnswerAudio::stopQ = false;
});

std::shared_ptr<AudioClip> load(const std::string& path) {
    return Resources::clip(path);
}
}  // namespace

void QuestionAnswerAudio::onCreate() {
    audioPlayer = object().get<platform::AudioSource>();
}

void QuestionAnswerAudio::queQuestion(const std::string& questionType,
                                      const std::optional<std::string>& objectType,
                                      const std::optional<std::string>& objectType2) {
    const std::string word = objectType.value_or("");
    const std::string word2 = objectType2.value_or("");
    if (questionType == "addition" || questionType == "subtraction") {
        questionPart1 = load("audio/questions/how-many");
        questionPart2 = load("audio/fruits/" + word);
        questionPart3 = load("audio/questions/are-there");
        questionPart4 = nullptr;
    } else if (questionType == "counting") {
        questionPart1 = load("audio/questions/find");
        questionPart2 = load("audio/numbers/" + word);
        questionPart3 = load("audio/questions/" + word2);
        questionPart4 = nullptr;
    } else if (questionType == "missingNumbers") {
        questionPart1 = load("audio/questions/what-is-the-missing-number");
        questionPart2 = questionPart3 = questionPart4 = nullptr;
    } else if (questionType == "sizes") {
        questionPart1 = load("audio/questions/which");
        questionPart2 = load("audio/shapes/" + word);
        questionPart3 = load("audio/questions/is");
        questionPart4 = load("audio/questions/" + word2);
    } else if (questionType == "matching") {
        questionPart1 = load("audio/questions/match-the-object-to-its-shadow");
        questionPart2 = questionPart3 = questionPart4 = nullptr;
    }
}

void QuestionAnswerAudio::playOn(const std::shared_ptr<AudioClip>& clip, bool lineUpTheRest) {
    auto* player = audioPlayer.get();
    if (!player) return;
    player->clip = clip;
    if (!clip) {
        player->stop();
        return;
    }
    player->play();
    // The fragments after the first are lined up on the device behind it, so each follows on
    // the very next sample; the waits below only decide whether each is still wanted.
    if (!lineUpTheRest || stopQ) return;
    for (auto* next : {&questionPart2, &questionPart3, &questionPart4}) {
        if (!*next) break;
        player->queue(*next);
    }
}

platform::Routine QuestionAnswerAudio::playQuestion() {
    // Fragments and the flag are read at each step: a later question may replace them while
    // this routine waits.
    // A fragment that is gone when its length is needed ends the prompt.
    playOn(questionPart1, true);
    if (!questionPart2 || !questionPart1) co_return;
    co_await platform::WaitSeconds{questionPart1->length()};
    if (!stopQ) {
        platform::Log::info(std::string("stopQ ") + (stopQ ? "True" : "False"));
        playOn(questionPart2, false);
    }
    if (!questionPart3 || !questionPart2) co_return;
    co_await platform::WaitSeconds{questionPart2->length()};
    if (!stopQ) playOn(questionPart3, false);
    if (!questionPart4 || !questionPart3) co_return;
    co_await platform::WaitSeconds{questionPart3->length()};
    if (!stopQ) playOn(questionPart4, false);
}

void QuestionAnswerAudio::stopQuestions() {
    if (auto* player = audioPlayer.get()) player->stop();
    stopQ = true;
}

void QuestionAnswerAudio::resetStopCondition() {
    stopQ = false;
}

void QuestionAnswerAudio::playCountNumber(const std::string& numberString) {
    countingNumber = load("audio/numbers/" + numberString);
    auto* player = audioPlayer.get();
    if (!player) return;
    player->stop();
    player->clip = countingNumber;
    if (countingNumber) player->play();
}

}  // namespace audio
