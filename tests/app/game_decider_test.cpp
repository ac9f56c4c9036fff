/*
 * Runs the question loop of GameDecider in a small engine scene, with fakes in place of the
 * activities and the ad manager. LoopScene loads a menu scene for the app manager, sets the level
 * there, then loads the game scene, whose first step poses a question. The decider picks an
 * activity, shows the matching board and calls SetupQuestion, which the fakes record in gSetups.
 * Later questions are posed by calling decideWhichGame directly. The random draw, the prompt flag
 * and the clock source are static state shared with the code under test, so some tests set them by
 * hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/ad_check.h"
#include "app/game_decider.h"
#include "app/main_app_manager.h"
#include "app/question_activity.h"
#include "audio/question_answer_audio.h"
#include "games/activity_list.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/media/audio_source.h"

using namespace platform;

namespace {

// Numbers of the activities asked, in order. The LoopScene constructor empties it, so a test sees
// its own scene's first question as the first entry unless it clears the list again.
std::vector<int> gSetups;

class FakeActivity : public Behaviour<FakeActivity>, public app::QuestionActivity {
  public:
    explicit FakeActivity(int n = 1) : number(n) {}
    int number;
    int activityNumber() const override { return number; }
    void SetupQuestion() override { gSetups.push_back(number); }
};

// Stands in for the ad manager. With answer true the decider withholds the question; asked counts
// how often it inquired.
class FakeAds : public Behaviour<FakeAds>, public app::AdCheck {
  public:
    bool answer = false;
    int asked = 0;
    bool OnCheckAds() override {
        ++asked;
        return answer;
    }
};

// A game scene in miniature: the loop, six activities, five boards and the board as a whole.
struct LoopScene {
    Engine engine;
    app::GameDecider* decider = nullptr;
    SceneObject* gameboard = nullptr;
    std::vector<SceneObject*> boards;
    FakeAds* ads = nullptr;
    int fired = 0;

    // The order matters. The menu must be loaded before the level can be set, because that scene
    // creates the app manager, and the subscription must exist before the first step or the
    // opening question would be missed in fired.
    LoopScene(int level, bool withAds, bool withMusic = false) {
        gSetups.clear();
        engine.registerScene("Menu", [&](Engine& e) {
            e.createObject("MainAppManager").add<app::MainAppManager>();
            if (withAds) ads = &e.createObject("AdManager").add<FakeAds>();
            if (withMusic) {
                auto& m = e.createObject("MusicManager");
                m.add<AudioSource>();
                m.markLongLived();
            }
        });
        engine.registerScene("GameScene", [&](Engine& e) {
            auto& gm = e.createObject("GameManager");
            decider = &gm.add<app::GameDecider>();
            decider->activities = games::kActivityList;
            for (int n = 1; n <= 6; ++n) gm.add<FakeActivity>(n);
            gameboard = &e.createObject("GameBoard");
            decider->gameboard = gameboard;
            boards.clear();
            // The position in this list is the board index the tests expect, so boards must be
            // created in this order.
            for (int i = 0; i < 5; ++i) boards.push_back(&e.createObject("Board", gameboard));
            decider->objectsOfGame = boards;
        });
        engine.loadScene("Menu");
        // Without this mark the ad manager would go away with the menu scene, and the decider
        // would find none while the test still held a pointer to it.
        if (ads) ads->object().markLongLived();
        app::MainAppManager::Instance()->setLevel(level);
        app::GameDecider::OnQuestionFired.subscribe(HandlerKey::owned(this), [this] { ++fired; });
        engine.loadScene("GameScene");
        engine.step();  // the loop starts and poses the first question
    }
    // The event is static and outlives the scene, so a handler left behind would write to a
    // destroyed fired.
    ~LoopScene() { app::GameDecider::OnQuestionFired.unsubscribe(HandlerKey::owned(this)); }

    // Returns the index of the single active board, -1 when none is active and -2 when several
    // are, so a board left on by mistake cannot pass for a correct one.
    int visibleBoard() const {
        int shown = -1, count = 0;
        for (int i = 0; i < 5; ++i)
            if (boards[i]->activeSelf()) shown = i, ++count;
        return count == 1 ? shown : (count == 0 ? -1 : -2);
    }
};

TEST(GameDeciderTest, EachActivityShowsItsBoardAndIsAsked) {
    // Pairs of level and board. Activities 1 and 2 share board 0, and from 3 on the board is the
    // level minus 2, so level 6 shows board 4. Levels without an activity show no board.
    const std::array<std::pair<int, int>, 8> table{
        {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, -1}, {-3, -1}}};
    for (auto [level, board] : table) {
        LoopScene s(level, false);
        SCOPED_TRACE(level);
        EXPECT_EQ(s.visibleBoard(), board);
        EXPECT_TRUE(s.gameboard->activeSelf());
        EXPECT_EQ(s.fired, 1) << "a question is announced even for an unknown activity";
        if (board >= 0)
            EXPECT_EQ(gSetups, std::vector<int>{level});
        else
            EXPECT_TRUE(gSetups.empty());
    }
}

TEST(GameDeciderTest, PlayAllDrawsEveryActivityAboutEquallyAndKeepsTheChoice) {
    // Level 0 means play all. The constructor has already posed one question, so the loop brings
    // the total to 1801, about 300 for each of the six activities.
    LoopScene s(0, false);
    // Reseeding reads the tick clock; step it so every question gets a new seed.
    static std::int64_t tick = 0;
    // The source is a plain function without captures, which is why the counter it advances is
    // static.
    Clock::setSource([]() -> std::int64_t { return tick += 7919; });
    for (int i = 0; i < 1800; ++i) s.decider->decideWhichGame();
    Clock::setSource(nullptr);
    std::array<int, 7> seen{};
    for (int n : gSetups) ++seen[n];
    EXPECT_EQ(seen[0], 0);
    for (int n = 1; n <= 6; ++n) EXPECT_NEAR(seen[n], 300, 75) << "activity " << n;
    EXPECT_EQ(app::MainAppManager::Instance()->getLevel(), 0);
    EXPECT_GE(s.decider->randomGame, 1);
}

// With the clock frozen, both starts seed the generator alike, so the number drawn after each must
// be the same. Without the reseeding the second draw would simply continue the sequence.
TEST(GameDeciderTest, ReseedsFromTheTickClockBeforeEveryQuestion) {
    LoopScene s(1, false);
    Clock::setSource([]() -> std::int64_t { return 0x7777123456789LL; });
    s.decider->OnStartGame();
    int first = Random::range(0, 1000000);
    s.decider->OnStartGame();
    EXPECT_EQ(Random::range(0, 1000000), first);
    Clock::setSource(nullptr);
}

TEST(GameDeciderTest, AnAdOnShowHidesEverythingAndPosesNoQuestion) {
    LoopScene s(3, true);
    EXPECT_EQ(s.ads->asked, 1);
    // The constructor's question went through with answer false, so its record is dropped here.
    // fired is not reset and must therefore stay at 1 while the ad is up.
    gSetups.clear();
    Log::Capture log;
    s.ads->answer = true;
    // Raised by hand so that the check below proves the decider lowers it even when an ad is on
    // show.
    audio::QuestionAnswerAudio::stopQ = true;
    s.decider->decideWhichGame();
    EXPECT_FALSE(audio::QuestionAnswerAudio::stopQ) << "prompts are allowed again";
    EXPECT_TRUE(log.contains("toads"));
    EXPECT_FALSE(s.gameboard->activeSelf());
    EXPECT_EQ(s.visibleBoard(), -1);
    EXPECT_TRUE(gSetups.empty());
    EXPECT_EQ(s.fired, 1);
    s.ads->answer = false;
    s.decider->decideWhichGame();
    EXPECT_TRUE(log.contains("not to ads"));
    EXPECT_TRUE(s.gameboard->activeSelf());
    EXPECT_EQ(gSetups, std::vector<int>{3});
}

TEST(GameDeciderTest, WithoutAnAdManagerTheLoopGoesOnAndMusicIsTurnedDown) {
    LoopScene s(4, false, true);
    EXPECT_EQ(gSetups, std::vector<int>{4});
    auto* music = SceneObject::find("MusicManager")->get<AudioSource>();
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
}

}  // namespace
