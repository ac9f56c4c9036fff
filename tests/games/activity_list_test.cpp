// The activity list against the real game scene: numbers in list order, each number answered by
// the component the entry adds, every board built once and found again by the loop, and every
// activity reachable from the level screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_decider.h"
#include "games/activity_list.h"
#include "support/game_harness.h"

namespace {

TEST(ActivityListTest, EachEntryIsWiredIntoTheGameScene) {
    GameHarness h(1);
    h.step();
    auto* decider = h.component<app::GameDecider>("GameManager");
    ASSERT_NE(decider, nullptr);
    ASSERT_EQ(decider->activities.size(), games::kActivityList.size());

    std::set<std::string> boards;
    for (size_t i = 0; i < games::kActivityList.size(); ++i) {
        const auto& entry = games::kActivityList[i];
        SCOPED_TRACE(entry.title);
        EXPECT_EQ(entry.number, static_cast<int>(i) + 1) << "numbers follow the list";
        auto* component = decider->activityFor(entry.number);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->activityNumber(), entry.number);
        const int board = decider->boardIndexFor(entry.number);
        ASSERT_GE(board, 0);
        ASSERT_LT(board, static_cast<int>(decider->objectsOfGame.size()));
        EXPECT_EQ(decider->objectsOfGame[board]->name(), entry.boardName);
        boards.insert(std::string(entry.boardName));
    }
    EXPECT_EQ(decider->objectsOfGame.size(), boards.size()) << "one root per board";
    EXPECT_EQ(decider->boardIndexFor(0), -1);
    EXPECT_EQ(decider->boardIndexFor(static_cast<int>(games::kActivityList.size()) + 1), -1);
}

TEST(ActivityListTest, TheLevelScreenHasAButtonForEveryActivityAndPlayAll) {
    GameHarness h(-1, "LevelScreenScene");
    h.step();
    for (int n = 0; n <= static_cast<int>(games::kActivityList.size()); ++n)
        EXPECT_NE(h.find("Activity" + std::to_string(n)), nullptr) << n;
}

}  // namespace
