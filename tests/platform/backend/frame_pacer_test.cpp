#include "platform/backend/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/animator.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

constexpr double kPeriod = 1.0 / 30;
constexpr double kNever = std::numeric_limits<double>::infinity();

class Host : public Behaviour<Host> {};

Routine waitSeconds(double s) {
    co_await WaitSeconds{s};
}
Routine waitUntilNever() {
    co_await WaitUntil{[] { return false; }};
}

// What the engine says it needs next, for what is running on a still screen.
TEST(FramePacerTest, TheEngineSaysWhenItNeedsTheNextFrame) {
    struct Case {
        const char* what;
        void (*start)(Engine&, Host&);
        double expected;  // game time after one frame; -1: the next frame (time())
    } cases[] = {
        {"nothing", [](Engine&, Host&) {}, kNever},
        {"a routine waiting 1 s", [](Engine&, Host& h) { h.startRoutine(waitSeconds(1)); }, 1.0},
        {"a polled wait", [](Engine&, Host& h) { h.startRoutine(waitUntilNever()); }, -1},
        {"a message in half a second", [](Engine&, Host&) { Bus::send(nullptr, "X", {}, 0.5f); },
         0.5},
        {"a tween", [](Engine&, Host& h) { Tween::moveY(h.object(), 3, 2); }, -1},
        {"a breath at 10 poses a second",
         [](Engine&, Host& h) { h.object().add<Animator>(Animator::parrotStates()); }, 0.1},
        {"a hop (every frame)",
         [](Engine&, Host& h) { h.object().add<Animator>(Animator::parrotStates(), "Yes"); }, -1},
    };
    for (const Case& c : cases) {
        Engine engine;
        auto& host = engine.createObject("Host").add<Host>();
        c.start(engine, host);
        engine.step();
        const double want = c.expected < 0 ? engine.time() : c.expected;
        if (want == kNever)
            EXPECT_EQ(engine.nextWake(), kNever) << c.what;
        else
            EXPECT_NEAR(engine.nextWake(), want, 1e-5) << c.what;
    }
}

// A loop on a pretend clock: wakes where the pacer says, runs the steps due.
struct Loop {
    FramePacer pacer{kPeriod};
    double wall = 0, game = 0;
    long steps = 0, wakes = 0;
    double lead = -1e9, lag = -1e9;  // game time ahead of / behind the wall clock at a wake
    // Runs until `until` (wall seconds); nextWake(game) says what the engine would ask,
    // changed(game) whether the picture changed; events at the given wall times.
    template <class Next, class Changed>
    void run(double until, Next nextWake, Changed changed, std::vector<double> events = {}) {
        bool event = false;
        while (wall < until) {
            int n = pacer.due(wall, event);
            if (n > 0) {
                steps += n;
                game += n * kPeriod;
                ++wakes;
                lead = std::max(lead, game - wall);
                lag = std::max(lag, wall - game);
                pacer.ran(n, game, nextWake(game), changed(game) || event, false);
                event = false;
            }
            double wake = n == 0 && event ? pacer.nextStep() : pacer.wakeTime();
            for (double e : events)
                if (e > wall && e < wake && !event) {
                    wake = e;
                    event = true;
                }
            wall = std::max(wall, wake);
        }
    }
};

TEST(FramePacerTest, AStillScreenSleepsAndKeepsTheClockInSteps) {
    Loop loop;
    loop.run(
        10, [](double) { return kNever; }, [](double) { return false; });
    // Every step of game time is run, in whole steps, a few wakes a second: after a wake the
    // game is where the wall clock is (its step under way).
    EXPECT_LE(loop.lead, kPeriod * 1.01);
    EXPECT_LE(loop.lag, 0);
    EXPECT_LE(loop.wakes, 10 * 30 / FramePacer::kMaxSleepSteps + 2);
}

TEST(FramePacerTest, WakesAtTheStepAskedFor) {
    // A breath at 10 poses a second asks for every third step; a timer at 1.5 s in between.
    Loop loop;
    std::vector<double> woken;
    auto next = [&](double game) {
        woken.push_back(game);
        double pose = (std::floor(game * 10 + 1e-6) + 1) / 10;
        return game < 1.5 - 1e-6 ? std::min(pose, 1.5) : pose;
    };
    loop.run(3, next, [](double) { return true; });
    for (double t : {0.1, 0.5, 1.5, 2.9}) {
        bool hit = false;
        for (double w : woken) hit = hit || std::abs(w - t) < 1e-6;
        EXPECT_TRUE(hit) << "no wake at " << t;
    }
    EXPECT_LE(loop.wakes, 3 * 10 + 2) << "a pose a wake, nothing in between";
}

TEST(FramePacerTest, MotionNobodyAnnouncedRunsAtTheFullRate) {
    Loop loop;
    loop.run(
        2, [](double) { return kNever; }, [](double game) { return game > 0.5; });
    // After it is first seen, every step is drawn.
    EXPECT_GE(loop.wakes, 45);
}

TEST(FramePacerTest, EventsWakeAtOnceButNeverRunTheClockAhead) {
    Loop loop;
    std::vector<double> events;
    for (double t = 0.2; t < 2; t += 0.004) events.push_back(t);  // a pointer moving fast
    loop.run(
        2, [](double) { return kNever; }, [](double) { return false; }, events);
    EXPECT_LE(loop.lead, kPeriod * 2.01) << "a step early at most";
    EXPECT_LE(loop.lag, 0);
    EXPECT_NEAR(loop.steps, 2 * 30, 2);
}

TEST(FramePacerTest, AStallIsCaughtUpOnlyInPart) {
    FramePacer pacer(kPeriod);
    ASSERT_EQ(pacer.due(0, false), 1);
    pacer.ran(1, kPeriod, kNever, false, false);
    EXPECT_EQ(pacer.due(5, false), FramePacer::kMaxCatchUp);
    pacer.ran(FramePacer::kMaxCatchUp, 9 * kPeriod, 0, false, false);
    EXPECT_NEAR(pacer.wakeTime(), 5 + kPeriod, 1e-9) << "the rest of the stall is dropped";
}

}  // namespace
