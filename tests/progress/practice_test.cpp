// Practise what is hard, over long seeded runs of the real activities: with it on, the
// questions missed at the first try in the last seven days come three times as often, every
// question stays within the activity's own ranges, and none comes twice in a row; with it off
// the draws are the activity's own.
#include <gtest/gtest.h>

#include <map>

#include "app/practice.h"
#include "app/question_record.h"
#include "games/addition/addition.h"
#include "games/missing_numbers/missing_numbers.h"
#include "platform/core/calendar.h"
#include "platform/core/random.h"
#include "support/game_harness.h"

namespace {

using Pair = std::pair<int, int>;

std::int64_t nowMs() {
    return platform::Calendar::now().unixMs;
}

// Asks `n` questions of the activity component in a row; counts each question's numbers and
// the repeats of one question right after itself.
template <class Activity>
std::map<Pair, int> ask(Activity& activity, int n, int* repeats) {
    std::map<Pair, int> seen;
    std::optional<Pair> last;
    *repeats = 0;
    platform::Random::seed(2024);
    for (int i = 0; i < n; ++i) {
        activity.SetupQuestion();
        const auto* q = app::QuestionRecord::current();
        const Pair p{q->a.value_or(-1), q->b.value_or(0)};
        ++seen[p];
        if (last && *last == p) ++*repeats;
        last = p;
    }
    return seen;
}

class Practice : public ::testing::Test {
  protected:
    void SetUp() override { game.step(2); }
    void TearDown() override { app::Practice::setMissed({}); }
    GameHarness game{1};
};

TEST_F(Practice, MissedSumsComeThreeTimesAsOftenWithinTheRanges) {
    auto* addition = game.component<games::Addition>("GameManager");
    ASSERT_NE(addition, nullptr);
    app::Practice::setEnabled(true);
    app::Practice::setMissed({{{1, 3, 4}, nowMs()},
                              {{1, 7, 2}, nowMs() - 86400000},
                              // Missed too long ago, or in another activity: no weight here.
                              {{1, 1, 1}, nowMs() - 8 * 86400000LL},
                              {{2, 2, 2}, nowMs()}});
    int repeats = 0;
    constexpr int kQuestions = 36000;
    const auto seen = ask(*addition, kQuestions, &repeats);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(seen.size(), 36u);  // every sum up to nine still comes
    double others = 0;
    for (auto& [p, n] : seen) {
        EXPECT_GE(p.first, 1);
        EXPECT_GE(p.second, 1);
        EXPECT_LE(p.first + p.second, 9);
        if (p != Pair{3, 4} && p != Pair{7, 2}) others += n;
    }
    others /= 34;
    for (Pair hard : {Pair{3, 4}, Pair{7, 2}}) {
        const double ratio = seen.at(hard) / others;
        EXPECT_GT(ratio, 2.6) << hard.first << " + " << hard.second;
        EXPECT_LT(ratio, 3.4) << hard.first << " + " << hard.second;
    }
    EXPECT_NEAR(seen.at({1, 1}) / others, 1.0, 0.25);
}

TEST_F(Practice, OffTheActivityDrawsAsItAlwaysDoes) {
    auto* addition = game.component<games::Addition>("GameManager");
    app::Practice::setEnabled(false);
    app::Practice::setMissed({{{1, 3, 4}, nowMs()}});
    int repeats = 0;
    const auto seen = ask(*addition, 36000, &repeats);
    EXPECT_NEAR(seen.at({3, 4}) / 1000.0, 1.0, 0.15);
    EXPECT_GT(repeats, 0);  // the activity's own draw may ask one sum twice in a row
    // On, with nothing of this activity missed: the same, its own draw.
    app::Practice::setEnabled(true);
    app::Practice::setMissed({{{2, 5, 3}, nowMs()}});
    const auto again = ask(*addition, 36000, &repeats);
    EXPECT_EQ(again, seen);
}

TEST_F(Practice, AMissedRowOfNumbersComesBackWithItsGap) {
    game.engine.loadScene("GameScene");
    game.step(2);
    auto* missing = game.component<games::MissingNumbers>("GameManager");
    ASSERT_NE(missing, nullptr);
    app::Practice::setEnabled(true);
    app::Practice::setMissed({{{4, 5, 2}, nowMs()}});  // the row 2 3 4 _ 6
    int repeats = 0;
    const auto seen = ask(*missing, 20000, &repeats);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(seen.size(), 20u);  // 5 starts x 4 gaps
    for (auto& [p, n] : seen) {
        EXPECT_GE(p.second, 0);
        EXPECT_LE(p.second, 4);
        EXPECT_GE(p.first - p.second, 0);
        EXPECT_LE(p.first - p.second, 3);
    }
    const double others = (20000.0 - seen.at({5, 2})) / 19;
    EXPECT_NEAR(seen.at({5, 2}) / others, 3.0, 0.4);
}

}  // namespace
