/*
 * Checks how sound and the parrot react to messages, and how the menu's music behaves over
 * restarts and scene changes. In FeedbackScene an answer sent over the bus stops the spoken
 * prompt, starts a praise or correction clip and moves the parrot. MusicTest builds a new engine
 * for each simulated start, with the saved choice in a temporary data folder as the link between
 * them. The last test reloads a menu scene and checks that the copies leave while the first
 * sources stay in use. Bus, SaveStore and DataFolder are reached through static calls, so state
 * can pass from one step to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/messages.h"
#include "audio/audio_manager.h"
#include "audio/character_controller.h"
#include "audio/music_manager.h"
#include "audio/question_answer_audio.h"
#include "audio/sound_effects_audio.h"
#include "platform/backend/runtime.h"
#include "platform/core/bus.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/resources.h"
#include "platform/services/data_folder.h"
#include "platform/services/save_store.h"

using namespace platform;

namespace {

// The runtime holds on to the engine, so engine is declared first and destroyed last.
struct FeedbackScene {
    Engine engine;
    Runtime runtime{engine, {}};
    AudioSource* voice = nullptr;
    AudioSource* feedback = nullptr;
    Animator* parrot = nullptr;
    FeedbackScene() {
        auto& q = engine.createObject("QuestionAudio");
        voice = &q.add<AudioSource>();
        q.add<audio::QuestionAnswerAudio>();
        auto& f = engine.createObject("SoundEffectsAudio");
        feedback = &f.add<AudioSource>();
        f.add<audio::SoundEffectsAudio>();
        auto& character = engine.createObject("Character");
        parrot = &character.add<Animator>(Animator::parrotStates());
        engine.createObject("CharacterController").add<audio::CharacterController>().character =
            &character;
        engine.step();  // listeners join when the components start
    }
};

TEST(FeedbackTest, AnswersStopThePromptAndDrawAClipInRange) {
    FeedbackScene s;
    std::set<std::string> praise, corrections;
    // Even rounds are right answers and odd ones wrong, which gives 200 draws for each kind and
    // makes it very unlikely that a clip never comes up.
    for (int i = 0; i < 400; ++i) {
        // The answer of the round before left stopQ raised; lowering it lets the check below prove
        // that this answer raised it again.
        audio::QuestionAnswerAudio::resetStopCondition();
        s.voice->clip = Resources::clip("audio/questions/how-many");
        s.voice->play();
        bool right = i % 2 == 0;
        Bus::send(nullptr, right ? app::msg::CORRECTANSWER : app::msg::WRONGANSWER, 1);
        EXPECT_FALSE(s.voice->isPlaying());
        EXPECT_TRUE(audio::QuestionAnswerAudio::stopQ);
        ASSERT_TRUE(s.feedback->clip);
        EXPECT_TRUE(s.feedback->isPlaying());
        EXPECT_EQ(s.parrot->currentState(), right ? "Yes" : "No");
        (right ? praise : corrections).insert(s.feedback->clip->path());
    }
    // Eleven different paths that include number 11 but not number 0 show that the draw runs from
    // 1 to 11. A range shifted by one would fail here.
    EXPECT_EQ(praise.size(), 11u);
    EXPECT_EQ(corrections.size(), 7u);
    EXPECT_TRUE(praise.count("audio/positive/positive-11"));
    EXPECT_TRUE(corrections.count("audio/negative/negative-7"));
    EXPECT_FALSE(praise.count("audio/positive/positive-0"));
}

TEST(FeedbackTest, DisabledListenersNoLongerReact) {
    FeedbackScene s;
    SceneObject::find("SoundEffectsAudio")->setActive(false);
    SceneObject::find("CharacterController")->setActive(false);
    // Gives the animator time to settle, so that a change of state after the message could only
    // come from the message.
    s.engine.advance(3);
    std::string before = s.parrot->currentState();
    Bus::send(nullptr, app::msg::WRONGANSWER, 1);
    EXPECT_EQ(s.parrot->currentState(), before);
    // The object with the prompt is still active, so this also shows that it does not raise stopQ
    // by itself when an answer arrives.
    EXPECT_FALSE(audio::QuestionAnswerAudio::stopQ);
}

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/littleparrot-music-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // The override goes first, so that nothing is directed to a folder that no longer exists.
        DataFolder::setOverride({});
        std::filesystem::remove_all(dir);
    }
    // One start of the app: the menu's long-lived music, then its state.
    std::pair<bool, bool> start() {
        // The engine and runtime live for this call only, so what one start hands to the next is
        // the saved data.
        Engine engine;
        Runtime runtime(engine, {});
        DataFolder::setOverride(dir);
        // Must follow the override: it drops values held from an earlier folder or start and reads
        // those of this one.
        SaveStore::reload();
        // Set to 60 so that the 30 found below can only come from adding the music manager.
        engine.setTargetFrameRate(60);
        auto& m = engine.createObject("MusicManager");
        auto& source = m.add<AudioSource>(AudioClip::silent("audio/music/theme", 20));
        source.loop = true;
        auto& music = m.add<audio::MusicManager>();
        EXPECT_EQ(engine.targetFrameRate(), 30);
        return {music.musicStatus, source.isPlaying()};
    }
    std::filesystem::path dir;
};

TEST_F(MusicTest, FirstStartSwitchesMusicOnAndTheSavedChoiceHolds) {
    EXPECT_EQ(start(), (std::pair{true, true}));
    EXPECT_EQ(SaveStore::getInt("musicCheck"), 1);
    SaveStore::setInt("musicCheck", 2);  // what the settings panel writes for off
    EXPECT_EQ(start(), (std::pair{false, false}));
    SaveStore::setInt("musicCheck", 1);
    EXPECT_EQ(start(), (std::pair{true, true}));
    // Neither of the two values in use. It counts as off, so a stored number must be exactly 1 for
    // music to play, while a missing one turns music on and is saved as 1.
    SaveStore::setInt("musicCheck", 77);
    EXPECT_EQ(start(), (std::pair{false, false}));
}

TEST(LongLivedAudioTest, MenuCopiesRemoveThemselvesAndMusicKeepsPlaying) {
    Engine engine;
    Runtime runtime(engine, {});
    char pattern[] = "/tmp/littleparrot-ll-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    DataFolder::setOverride(dir);
    SaveStore::reload();
    engine.registerScene("Menu", [](Engine& e) {
        auto& m = e.createObject("MusicManager");
        m.add<AudioSource>(AudioClip::silent("audio/music/theme", 20)).loop = true;
        m.add<audio::MusicManager>();
        auto& a = e.createObject("AudioManager");
        a.add<AudioSource>(AudioClip::silent("audio/fx/pop", 0.1));
        a.add<audio::AudioManager>();
    });
    engine.registerScene("Other", [](Engine&) {});
    engine.loadScene("Menu");
    engine.advance(1);
    // Kept over both scene loads below, which works because the music object is long-lived.
    // Comparing the pointer afterwards shows that the first source survived and not the copy.
    auto* source = SceneObject::find("MusicManager")->get<AudioSource>();
    double playedFor = source->time();
    engine.loadScene("Other");
    // Builds a second music and a second audio object, which must remove themselves and leave the
    // first pair as it was.
    engine.loadScene("Menu");
    engine.step();
    int music = 0, pops = 0;
    for (auto* o : engine.objects()) {
        music += o->name() == "MusicManager";
        pops += o->name() == "AudioManager";
    }
    EXPECT_EQ(music, 1);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(SceneObject::find("MusicManager")->get<AudioSource>(), source);
    EXPECT_GT(source->time(), playedFor) << "not restarted";
    EXPECT_EQ(Bus::listenerCount(app::msg::PopButton), 1) << "the copy took its listener away";
    // The count alone would not show whose listener is left; the pop sounding proves that it is
    // the one of the surviving manager.
    Bus::send(nullptr, app::msg::PopButton, 1);
    EXPECT_TRUE(audio::AudioManager::instance()->audioPlayer->isPlaying());
    DataFolder::setOverride({});
    std::filesystem::remove_all(dir);
}

}  // namespace
