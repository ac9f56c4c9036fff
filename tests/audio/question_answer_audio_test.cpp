/*
 * Checks which clips a spoken question prompt plays, in what order and when, by reading the trace
 * log instead of listening to sound. A test queues a prompt, runs its routine on a host behaviour
 * and steps the engine, then compares the clip paths logged for the voice object. The queued parts
 * and the stop flag are static, shared by every scene in the process, so a test that stops a
 * prompt has to reset the flag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/question_answer_audio.h"
#include "platform/backend/runtime.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"

using namespace platform;
using audio::QuestionAnswerAudio;

namespace {

// Gives the prompt routine an owner to run on, on a different object from the voice.
class Host : public Behaviour<Host> {};

// The engine is declared before the runtime because the runtime is built from it.
struct VoiceScene {
    Engine engine;
    Runtime runtime{engine, {}};
    Log::Capture log;
    Host* host = nullptr;
    AudioSource* voice = nullptr;
    VoiceScene() {
        // Clip starts are read from trace lines, so tracing must be on before anything plays.
        Log::setTracing(true);
        // The trace line carries this object name, and played() filters on it.
        auto& o = engine.createObject("QuestionAudio");
        voice = &o.add<AudioSource>();
        o.add<QuestionAnswerAudio>();
        host = &engine.createObject("Activity").add<Host>();
    }
    ~VoiceScene() { Log::setTracing(false); }
    // Clip paths played on the voice channel, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        // The prefix is 25 characters long, so "audio play QuestionAudio audio/questions/find"
        // yields "audio/questions/find".
        for (auto& l : log.lines())
            if (l.rfind("audio play QuestionAudio ", 0) == 0) out.push_back(l.substr(25));
        return out;
    }
    void speak() {
        host->startRoutine(QuestionAnswerAudio::playQuestion());
        // Long enough for even a four-fragment prompt to start its last clip.
        engine.advance(6);
    }
};

std::optional<std::string> none;

// The type decides where a word's clip comes from: "apples" in an addition becomes
// audio/fruits/apples, "1" in counting becomes audio/numbers/1.
struct PromptCase {
    const char* type;
    std::optional<std::string> word, word2;
    std::vector<std::string> expected;
};

TEST(QuestionAnswerAudioTest, EachQuestionTypeChainsItsFragments) {
    const std::vector<PromptCase> table{
        {"addition",
         "apples",
         none,
         {"audio/questions/how-many", "audio/fruits/apples", "audio/questions/are-there"}},
        {"subtraction",
         "pears",
         none,
         {"audio/questions/how-many", "audio/fruits/pears", "audio/questions/are-there"}},
        {"counting",
         "1",
         "parrot",
         {"audio/questions/find", "audio/numbers/1", "audio/questions/parrot"}},
        {"counting",
         "5",
         "parrots",
         {"audio/questions/find", "audio/numbers/5", "audio/questions/parrots"}},
        {"missingNumbers", none, none, {"audio/questions/what-is-the-missing-number"}},
        {"sizes",
         "star",
         "bigger",
         {"audio/questions/which", "audio/shapes/star", "audio/questions/is",
          "audio/questions/bigger"}},
        {"matching", none, none, {"audio/questions/match-the-object-to-its-shadow"}},
        // A name without a clip ends the prompt before it.
        {"addition", "dragonfruits", none, {"audio/questions/how-many"}},
    };
    for (auto& c : table) {
        VoiceScene s;
        SCOPED_TRACE(std::string(c.type) + " " + c.word.value_or("-"));
        QuestionAnswerAudio::queQuestion(c.type, c.word, c.word2);
        s.speak();
        EXPECT_EQ(s.played(), c.expected);
    }
}

TEST(QuestionAnswerAudioTest, FragmentsStartBackToBackAtTheClipLengths) {
    VoiceScene s;
    QuestionAnswerAudio::queQuestion("sizes", "heart", "smaller");
    s.host->startRoutine(QuestionAnswerAudio::playQuestion());
    // Only the first two lengths count, since the third fragment starts when they have run out.
    double total =
        QuestionAnswerAudio::questionPart1->length() + QuestionAnswerAudio::questionPart2->length();
    // The cap ends the loop if the third fragment never starts; the size assertion then fails
    // instead of the test hanging.
    int frames = 0;
    while (s.played().size() < 3 && frames < 400) {
        s.engine.step();
        ++frames;
    }
    ASSERT_EQ(s.played().size(), 3u);
    // Each wait starts on the frame its fragment started, so the third fragment begins once
    // both earlier clips have run out, at most a frame late per join.
    EXPECT_GE(s.engine.time() + 1e-6, total);
    // Two joins allow two late frames: with clips of 0.5 s and 0.4 s and 0.02 s frames, the third
    // would start between 0.90 s and 0.94 s.
    EXPECT_LT(s.engine.time(), total + 2 * s.engine.frameDuration() + 1e-6);
}

TEST(QuestionAnswerAudioTest, UnknownTypeKeepsThePreviousPromptAndNewTypesReplaceAll) {
    VoiceScene s;
    QuestionAnswerAudio::queQuestion("sizes", "ball", "bigger");
    QuestionAnswerAudio::queQuestion("spelling", "cat", none);
    s.speak();
    EXPECT_EQ(s.played().size(), 4u);
    s.log.clear();
    QuestionAnswerAudio::queQuestion("missingNumbers", none, none);
    // A one-fragment prompt must clear the later parts, or the tail of the "sizes" prompt would
    // play after it.
    EXPECT_EQ(QuestionAnswerAudio::questionPart2, nullptr);
    EXPECT_EQ(QuestionAnswerAudio::questionPart4, nullptr);
    s.speak();
    EXPECT_EQ(s.played(), std::vector<std::string>{"audio/questions/what-is-the-missing-number"});
}

TEST(QuestionAnswerAudioTest, StopDuringTheFirstFragmentSilencesTheRest) {
    VoiceScene s;
    QuestionAnswerAudio::queQuestion("sizes", "star", "bigger");
    auto routine = s.host->startRoutine(QuestionAnswerAudio::playQuestion());
    // Three frames start the first clip without finishing it, so the stop lands in the middle.
    s.engine.step(3);
    QuestionAnswerAudio::stopQuestions();
    EXPECT_FALSE(s.voice->isPlaying());
    s.engine.step(2);
    EXPECT_TRUE(routine.running()) << "its waits still run out";
    s.engine.advance(6);
    EXPECT_EQ(s.played(), std::vector<std::string>{"audio/questions/which"});
    // Without a reset, a new prompt plays only its first fragment.
    s.log.clear();
    // The stop flag is still set; it holds back the later fragments but not the first.
    s.speak();
    EXPECT_EQ(s.played(), std::vector<std::string>{"audio/questions/which"});
    QuestionAnswerAudio::resetStopCondition();
    s.log.clear();
    s.speak();
    EXPECT_EQ(s.played().size(), 4u);
}

TEST(QuestionAnswerAudioTest, CountedNumberCutsInAndTheNextFragmentCutsIt) {
    VoiceScene s;
    QuestionAnswerAudio::queQuestion("counting", "3", "parrots");
    s.host->startRoutine(QuestionAnswerAudio::playQuestion());
    s.engine.step(2);
    // Uses the same voice, so it replaces "find" while the routine keeps its own timing. The
    // number is therefore logged twice: once from this call, once as the prompt's second fragment.
    QuestionAnswerAudio::playCountNumber("3");
    EXPECT_EQ(s.voice->clip->path(), "audio/numbers/3");
    EXPECT_TRUE(s.voice->isPlaying());
    s.engine.advance(6);
    std::vector<std::string> expected{"audio/questions/find", "audio/numbers/3", "audio/numbers/3",
                                      "audio/questions/parrots"};
    EXPECT_EQ(s.played(), expected);
    // Cutting in is not a stop: the flag stays clear, which lets the remaining fragments play.
    EXPECT_FALSE(QuestionAnswerAudio::stopQ);
}

}  // namespace
