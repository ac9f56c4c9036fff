/*
 * Builds a spoken question from up to four clips and speaks it on one shared audio source.
 * queQuestion fills the fragment slots and keeps the words in gAsked; playQuestion starts the
 * first fragment, lines up the rest and waits out their lengths, checking stopQ before each.
 * Slots, source and flag are static, so a stop or a new question reaches a routine that is already
 * waiting. Queue before playing, and clear stopQ first, or the fragments after the first stay
 * silent.
 */
#include "audio/question_answer_audio.h"

#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/media/resources.h"
#include "platform/services/translation.h"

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
// The last prompt queued, to ask it again after a switch of language.
struct Asked {
    // Kept as the words themselves, not as paths, so the same question can be rebuilt as fragments
    // or as a whole sentence.
    std::string type, word, word2;
} gAsked;

// The constant is there for its initialiser, which registers the callback during static
// initialisation. Static members outlive every component, so clips and flag would otherwise carry
// over a reset.
const bool kReset = platform::ClassState::onReset([] {
    QuestionAnswerAudio::audioPlayer = {};
    QuestionAnswerAudio::questionPart1 = QuestionAnswerAudio::questionPart2 = nullptr;
    QuestionAnswerAudio::questionPart3 = QuestionAnswerAudio::questionPart4 = nullptr;
    QuestionAnswerAudio::countingNumber = nullptr;
    QuestionAnswerAudio::stopQ = false;
    gAsked = {};
});

std::shared_ptr<AudioClip> load(const std::string& path) {
    return Resources::clip(path);
}
}  // namespace

// The static reference follows the component created last. Its users fetch the source again each
// time and accept null.
void QuestionAnswerAudio::onCreate() {
    audioPlayer = object().get<platform::AudioSource>();
}

void QuestionAnswerAudio::onEnable() {
    platform::Translation::changed().subscribe(this, &QuestionAnswerAudio::askAgain);
}

void QuestionAnswerAudio::onDisable() {
    platform::Translation::changed().unsubscribe(this, &QuestionAnswerAudio::askAgain);
}

void QuestionAnswerAudio::askAgain() {
    auto* player = audioPlayer.get();
    // After an answer stopQ is set, so a switch of language stays silent until resetStopCondition.
    if (!player || !player->isPlaying() || stopQ || gAsked.type.empty()) return;
    const auto clip = player->clip;
    if (clip != questionPart1 && clip != questionPart2 && clip != questionPart3 &&
        clip != questionPart4)
        return;  // a counted number, not the prompt
    // queQuestion takes the type by reference and overwrites gAsked while still using it, so it is
    // given a copy.
    const Asked asked = gAsked;
    queQuestion(asked.type, asked.word, asked.word2);
    startRoutine(playQuestion());
}

std::string QuestionAnswerAudio::sentenceClip(const std::string& questionType,
                                              const std::string& word, const std::string& word2) {
    // Both types ask the same sentence: "apples" gives prompts/how-many-apples for either. The
    // second word counts for sizes alone.
    if (questionType == "addition" || questionType == "subtraction")
        return "prompts/how-many-" + word;
    if (questionType == "counting") return "prompts/find-" + word;
    if (questionType == "sizes") return "prompts/which-" + word + "-" + word2;
    if (questionType == "missingNumbers") return "questions/what-is-the-missing-number";
    if (questionType == "matching") return "questions/match-the-object-to-its-shadow";
    return {};
}

void QuestionAnswerAudio::queQuestion(const std::string& questionType,
                                      const std::optional<std::string>& objectType,
                                      const std::optional<std::string>& objectType2) {
    const std::string word = objectType.value_or("");
    const std::string word2 = objectType2.value_or("");
    if (platform::Translation::current() != "en") {
        const std::string whole = sentenceClip(questionType, word, word2);
        // Leaving before the first write keeps the old fragments and gAsked in step when the type
        // is unknown.
        if (whole.empty()) return;
        gAsked = {questionType, word, word2};
        questionPart1 = load(platform::Translation::voiceFolder() + whole);
        // Unused slots must be emptied: playback and queuedSeconds run on to the first null, so a
        // leftover fragment would be spoken after the sentence.
        questionPart2 = questionPart3 = questionPart4 = nullptr;
        return;
    }
    // Here the path serves just as a test for a known type. The words are kept in English too,
    // since a later switch needs them.
    if (!sentenceClip(questionType, word, word2).empty()) gAsked = {questionType, word, word2};
    if (questionType == "addition" || questionType == "subtraction") {
        questionPart1 = load("audio/questions/how-many");
        questionPart2 = load("audio/fruits/" + word);
        questionPart3 = load("audio/questions/are-there");
        questionPart4 = nullptr;
    } else if (questionType == "counting") {
        // For "3" this chains find, numbers/3 and the clip named by the second word, which the
        // whole sentence prompts/find-3 leaves out.
        questionPart1 = load("audio/questions/find");
        questionPart2 = load("audio/numbers/" + word);
        questionPart3 = load("audio/questions/" + word2);
        questionPart4 = nullptr;
    } else if (questionType == "missingNumbers") {
        questionPart1 = load("audio/questions/what-is-the-missing-number");
        questionPart2 = questionPart3 = questionPart4 = nullptr;
    } else if (questionType == "sizes") {
        // The one type that fills all four slots: "star" and "bigger" become which, shapes/star,
        // is, questions/bigger.
        questionPart1 = load("audio/questions/which");
        questionPart2 = load("audio/shapes/" + word);
        questionPart3 = load("audio/questions/is");
        questionPart4 = load("audio/questions/" + word2);
    } else if (questionType == "matching") {
        questionPart1 = load("audio/questions/match-the-object-to-its-shadow");
        questionPart2 = questionPart3 = questionPart4 = nullptr;
    }
}

// Puts a clip on the channel at once. A null clip silences the channel, and with no source nothing
// happens. The stop flag does not hold back the clip itself, just the lining up of those behind
// it.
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
    // Slots are filled from the front, so the first empty one marks the end of the prompt.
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
    // The second slot tells whether there is more to say; the first is tested again because its
    // length is read next.
    if (!questionPart2 || !questionPart1) co_return;
    co_await platform::WaitSeconds{questionPart1->length()};
    // A set flag skips the fragment but does not end the routine. With lengths 0.8, 0.5 and 0.6 s
    // the checks fall at about 0.8 and 1.3 s, so a stop at 1.0 s holds back the third.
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

double QuestionAnswerAudio::queuedSeconds() {
    double total = 0;
    for (auto* part : {&questionPart1, &questionPart2, &questionPart3, &questionPart4}) {
        // Ends at the same gap as playback does: 0.8, 0.5, 0.6 and an empty slot give 1.9 s.
        if (!*part) break;
        total += (*part)->length();
    }
    return total;
}

// Both halves are needed: stopping the source silences what sounds now, and the flag keeps a
// waiting playQuestion from starting its next fragment.
void QuestionAnswerAudio::stopQuestions() {
    if (auto* player = audioPlayer.get()) player->stop();
    stopQ = true;
}

void QuestionAnswerAudio::resetStopCondition() {
    stopQ = false;
}

void QuestionAnswerAudio::playCountNumber(const std::string& numberString) {
    // Held in a slot of its own, apart from the question parts, which is how askAgain tells a
    // number from a prompt.
    countingNumber = load(platform::Translation::voiceFolder() + "numbers/" + numberString);
    auto* player = audioPlayer.get();
    if (!player) return;
    player->stop();
    player->clip = countingNumber;
    if (countingNumber) player->play();
}

}  // namespace audio
