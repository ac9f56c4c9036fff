/*
 * Starts tweens on a scene object, moves the engine on by frames (step) or seconds (advance), and
 * checks both the way there and the exact end. Starting a tween and running it are separate:
 * progress, completion callbacks and removal are looked for after the engine has moved. The last
 * test evaluates the easing curves alone, without an engine.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TweenTest, MovesEndExactlyOnTheirTargets) {
    Engine engine;
    auto& o = engine.createObject("O");
    o.setPosition({1, 2, 3});
    bool done = false;
    Tween::moveY(o, -15, 0.75f).onComplete([&] { done = true; });
    // 0.75 s is 22.5 frames, so frame 10 is midway and frame 23 is the first one past the end.
    engine.step(10);
    EXPECT_LT(o.position().y, 2);
    EXPECT_GT(o.position().y, -15);
    EXPECT_FALSE(done);
    engine.step(13);
    expectNear(o.position(), {1, -15, 3});
    EXPECT_TRUE(done);

    Tween::move(o, {4, 4, 0}, 1);
    engine.advance(1.0);
    expectNear(o.position(), {4, 4, 0});
}

TEST(TweenTest, ZeroTimeMoveAppliesOnTheNextFrame) {
    Engine engine;
    auto& o = engine.createObject("O");
    Tween::move(o, {2, 3, -1}, 0);
    expectNear(o.position(), {0, 0, 0});
    engine.step();
    expectNear(o.position(), {2, 3, -1});
}

TEST(TweenTest, MoveFromYStartsThereAndArrivesWhereTheObjectWas) {
    Engine engine;
    auto& o = engine.createObject("O");
    o.setPosition({1, 2, 0});
    // The y held at the call, 2, becomes the target, so the position has to be set first.
    Tween::moveFromY(o, 10, 0.5f, Ease::Spring);
    EXPECT_FLOAT_EQ(o.position().y, 10);
    engine.advance(0.5);
    expectNear(o.position(), {1, 2, 0});
}

TEST(TweenTest, PunchAndShakeReturnToWhereTheyStarted) {
    Engine engine;
    auto& o = engine.createObject("O");
    o.setPosition({2.5f, -0.5f, 0});
    o.setLocalRotation({0, 0, 5});
    Tween::punchRotation(o, o.position(), 1, 10, 1);
    Tween::shakePosition(o, 0.5f, {0.3f, 0.3f, 0}, 20, 90, false);
    engine.step(5);
    EXPECT_NE(o.localRotation(), (Vec3{0, 0, 5}));
    EXPECT_NE(o.position(), (Vec3{2.5f, -0.5f, 0}));
    // With the 5 frames before, about 1.17 s have passed: longer than both tweens.
    engine.advance(1.0);
    expectNear(o.localRotation(), {0, 0, 5});
    expectNear(o.position(), {2.5f, -0.5f, 0});
}

TEST(TweenTest, TweensDieWithTheirTarget) {
    Engine engine;
    auto& o = engine.createObject("O");
    bool done = false;
    Tween::moveY(o, 5, 1).onComplete([&] { done = true; });
    engine.step();
    // The reference must not be used after this, so only the callback and the tween count are
    // checked.
    engine.destroy(o);
    engine.advance(2);
    EXPECT_FALSE(done);
    EXPECT_EQ(platform::Tweens::of(engine).count(), 0);
}

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndSpringOvershoots) {
    float peak = 0;
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::OutBounce,
                   Ease::Spring}) {
        EXPECT_FLOAT_EQ(evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(evaluate(e, 1), 1);
    }
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, evaluate(Ease::Spring, i / 100.f));
    EXPECT_GT(peak, 1.02f);
}

}  // namespace
