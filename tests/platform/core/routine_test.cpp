/*
 * Steps an engine by hand and checks on which frame a coroutine started from a component resumes,
 * and that it ends with its scene or its handle. The routines find the test's engine through
 * Engine::get() and write what happened into locals of the test. The last two tests cover the
 * random generator and the clock, whose state is static and outlasts a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"

using namespace platform;

namespace {

class Host : public Behaviour<Host> {};

struct Timeline {
    std::vector<std::pair<int, std::uint64_t>> marks;  // (step, frame)
};

// Marks the frame before the first wait and after each one. At 30 frames a second that gives 0,
// 30, 31 and 46.
Routine waits(Timeline& t) {
    auto& e = Engine::get();
    t.marks.push_back({0, e.frameCount()});
    co_await WaitSeconds{1};
    t.marks.push_back({1, e.frameCount()});
    co_await NextFrame{};
    t.marks.push_back({2, e.frameCount()});
    co_await WaitSeconds{0.5};
    t.marks.push_back({3, e.frameCount()});
}

TEST(RoutineTest, StartsAtOnceAndResumesOnTheFirstFrameThatTimeHasPassed) {
    Engine engine;
    auto& host = engine.createObject("Host").add<Host>();
    Timeline t;
    auto h = host.startRoutine(waits(t));
    ASSERT_EQ(t.marks.size(), 1u) << "runs up to its first wait at once";
    engine.step(29);
    EXPECT_EQ(t.marks.size(), 1u);
    engine.step(1);  // 30 frames of 1/30 s = 1 s
    ASSERT_EQ(t.marks.size(), 2u);
    EXPECT_EQ(t.marks[1].second, 30u);
    engine.step(1);
    EXPECT_EQ(t.marks.back(), (std::pair<int, std::uint64_t>{2, 31}));
    engine.step(15);
    EXPECT_EQ(t.marks.back(), (std::pair<int, std::uint64_t>{3, 46}));
    EXPECT_FALSE(h.running());
}

TEST(RoutineTest, EndsWithItsSceneAndWhenStopped) {
    Engine engine;
    Host* host = nullptr;
    engine.registerScene("A", [&](Engine& e) { host = &e.createObject("Host").add<Host>(); });
    engine.registerScene("B", [](Engine&) {});
    engine.loadScene("A");
    Timeline t1, t2;
    host->startRoutine(waits(t1));
    auto stopped = host->startRoutine(waits(t2));
    stopped.stop();
    // A third of a second: the first routine is still in its 1 s wait when its scene goes.
    engine.step(10);
    engine.loadScene("B");
    engine.step(60);
    EXPECT_EQ(t1.marks.size(), 1u);
    EXPECT_EQ(t2.marks.size(), 1u);
    EXPECT_EQ(engine.runningRoutines(), 0);
}

// The pointer is kept across the wait, so it must outlive the call; a string literal does.
Routine loadsScene(const char* name) {
    co_await WaitSeconds{0.2};
    Engine::get().loadScene(name);  // destroys the routine's own component
}

TEST(RoutineTest, RoutineMayUnloadItsOwnScene) {
    Engine engine;
    engine.registerScene(
        "A", [](Engine& e) { e.createObject("Host").add<Host>().startRoutine(loadsScene("B")); });
    engine.registerScene("B", [](Engine& e) { e.createObject("InB"); });
    engine.loadScene("A");
    engine.step(10);
    EXPECT_EQ(engine.currentSceneName(), "B");
    EXPECT_NE(engine.find("InB"), nullptr);
}

TEST(RoutineTest, WaitUntilResumesWhenTheConditionHolds) {
    Engine engine;
    auto& host = engine.createObject("Host").add<Host>();
    bool flag = false, resumed = false;
    // The references are parameters, not captures: parameters live in the coroutine's frame, while
    // this temporary lambda and its captures would be gone before the routine resumes.
    host.startRoutine([](bool& f, bool& r) -> Routine {
        co_await WaitUntil{[&f] { return f; }};
        r = true;
    }(flag, resumed));
    engine.step(5);
    EXPECT_FALSE(resumed);
    flag = true;
    engine.step();
    EXPECT_TRUE(resumed);
}

TEST(RandomTest, RangeIncludesBothEndsAndReseedRepeats) {
    Random::seed(42);
    std::vector<int> first;
    int seen[4] = {};
    for (int i = 0; i < 4000; ++i) {
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        // The asserts above end the test before a stray value could index past the four slots.
        ++seen[v];
        if (i < 10) first.push_back(v);
    }
    for (int c : seen) EXPECT_NEAR(c, 1000, 150);
    Random::seed(42);
    for (int v : first) EXPECT_EQ(Random::range(0, 3), v);
}

TEST(ClockTest, TicksCountFromYearOneAndCanBeReplaced) {
    // 2020-01-01 is 637134336000000000 ticks; the clock is past it, give or take a time zone.
    EXPECT_GT(Clock::ticks(), 637134336000000000LL);
    Clock::setSource([]() -> std::int64_t { return 0x1234567890LL; });
    EXPECT_EQ(Clock::ticks(), 0x1234567890LL);
    Clock::setSource(nullptr);
}

}  // namespace
