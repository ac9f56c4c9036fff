// The grown-ups' Progress screen on the real engine: it shows what the record holds, saves it
// as a dated CSV file in the documents folder without replacing one, and forgets everything
// only after its confirmation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/practice.h"
#include "platform/core/calendar.h"
#include "platform/media/text.h"
#include "platform/services/temp_folder.h"
#include "progress/progress_recorder.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;

// 2026-12-25 10:00 local time, UTC+01:00.
platform::CalendarTime fixedNow() {
    return {1798189200000LL, 3600};
}

class ProgressScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::Calendar::setSource(fixedNow);
        setenv("XDG_DOCUMENTS_DIR", documents.path().c_str(), 1);
        // Three adding questions today (one missed) and a counting one, through the recorder
        // the game uses.
        recorder = std::make_unique<progress::ProgressRecorder>(
            game.engine, progress::ProgressRecorder::Options{game.dataDir, false});
        auto ask = [](int activity, int a, int b, std::vector<std::string> choices) {
            app::QuestionRecord::asked(
                {activity, std::to_string(a) + " + " + std::to_string(b), choices.back(), a, b}, 0);
            for (size_t i = 0; i < choices.size(); ++i)
                app::QuestionRecord::chose(
                    choices[i], i + 1 == choices.size() ? app::Choice::Right : app::Choice::Wrong);
        };
        ask(1, 3, 4, {"7"});
        ask(1, 3, 4, {"5", "7"});
        ask(1, 2, 2, {"4"});
        ask(3, 5, 0, {"5"});
        game.engine.loadScene("ProgressScreen");
        game.step(2);
    }
    void TearDown() override {
        recorder.reset();
        unsetenv("XDG_DOCUMENTS_DIR");
        platform::Calendar::setSource(nullptr);
    }
    std::string text(const char* name) const {
        auto* t = game.component<platform::Text>(name);
        return t ? t->shown() : "(none)";  // as drawn: plural forms filled in
    }
    bool shown(const char* name) const {
        auto* o = game.find(name);
        return o && o->activeInHierarchy();
    }
    void tap(const char* name) {
        auto* o = game.find(name);
        ASSERT_NE(o, nullptr) << name;
        game.clickWorld(o->position());
    }

    testing_support::TempFolder documents;
    GameHarness game{-1, "MainMenuScene"};
    std::unique_ptr<progress::ProgressRecorder> recorder;
};

TEST_F(ProgressScreen, ShowsTheQuestionsAndTheShareRightAtTheFirstTry) {
    EXPECT_EQ(text("Answered1"), "3 questions");
    EXPECT_EQ(text("SharePercent1"), "67 %");
    EXPECT_EQ(text("Answered3"), "1 question");
    EXPECT_EQ(text("Answered2"), "not played yet");
    EXPECT_TRUE(shown("ProgressOverview"));
    EXPECT_FALSE(shown("ProgressDetails"));
    tap("DetailsTab");
    EXPECT_TRUE(shown("ProgressDetails"));
    // 3 + 4 was asked and missed once in two; 2 + 2 was right; 1 + 1 was never asked.
    EXPECT_TRUE(shown("Grid1Cell3_4"));
    EXPECT_FALSE(game.find("Grid1Cell5_5"));  // no sum past nine
    EXPECT_TRUE(shown("Row3Cell5"));
}

TEST_F(ProgressScreen, SavesADatedFileThatNeverReplacesAnother) {
    tap("SaveAsFile");
    const fs::path first = documents.path() / "little-parrot-progress-2026-12-25.csv";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_NE(text("ProgressStatus").find("little-parrot-progress-2026-12-25.csv"),
              std::string::npos);
    std::stringstream csv;
    csv << std::ifstream(first).rdbuf();
    const std::string rows = csv.str();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 5);
    tap("SaveAsFile");
    EXPECT_TRUE(fs::exists(documents.path() / "little-parrot-progress-2026-12-25-2.csv"));
}

TEST_F(ProgressScreen, ForgetsOnlyAfterTheConfirmation) {
    const fs::path file = game.dataDir / "progress.sqlite";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(shown("ConfirmForget"));
    tap("ForgetAll");
    EXPECT_TRUE(shown("ConfirmForget"));
    tap("ConfirmForgetNo");
    EXPECT_FALSE(shown("ConfirmForget"));
    EXPECT_EQ(text("Answered1"), "3 questions");

    tap("ForgetAll");
    tap("ConfirmForgetYes");
    game.step(2);
    EXPECT_EQ(text("Answered1"), "not played yet");
    EXPECT_TRUE(app::Practice::missed().empty());
    EXPECT_EQ(recorder->playedToday(), 0);
    // The record goes on from nothing: the files of before are gone, none of it is left.
    progress::ProgressStore store;
    ASSERT_TRUE(store.openToRead(file));
    int questions = 0;
    store.eachQuestion([&questions](const progress::StoredQuestion&) { return ++questions > 0; });
    EXPECT_EQ(questions, 0);
}

}  // namespace

namespace {

TEST(ProgressScreenWay, OpensFromTheGatedPageAndGoesBackThere) {
    GameHarness game{-1, "GrownUpSettings"};
    game.step(2);
    auto* open = game.find("ProgressOpen");
    ASSERT_NE(open, nullptr);
    game.clickWorld(open->position());
    game.step(3);
    EXPECT_EQ(game.engine.currentSceneName(), "ProgressScreen");
    game.clickWorld(game.find("BackButton")->position());
    game.step(3);
    EXPECT_EQ(game.engine.currentSceneName(), "GrownUpSettings");
}

}  // namespace
