#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/media/animator.h"
#include "platform/media/media_test_support.h"
#include "platform/tween/tweens.h"

using namespace platform;

namespace {

TEST(Animator, StatesPlayAndReturnToIdleWithoutDrift) {
    media_test::Headless h;
    auto& parrot = h.engine.createObject("Parrot");
    parrot.setPosition({1, 2, 0});
    auto& anim = parrot.add<Animator>(Animator::parrotStates());
    EXPECT_EQ(anim.currentState(), "Idle");
    h.engine.step(10);
    EXPECT_NE(parrot.position().y, 2.f) << "idle bobs";

    struct Case {
        const char* state;
        int frames;  // longer than the state
    } cases[] = {{"Yes", 30}, {"No", 30}, {"Talk", 20}};
    for (auto& c : cases) {
        anim.play(c.state);
        EXPECT_EQ(anim.currentState(), c.state);
        h.engine.step(5);
        EXPECT_EQ(anim.currentState(), c.state);
        h.engine.step(c.frames);
        EXPECT_EQ(anim.currentState(), "Idle") << c.state << " goes back to idle";
    }
    // Motions are offsets: with the animator off, the rest pose is exactly where it was.
    for (int i = 0; i < 20; ++i) {
        anim.play(i % 2 ? "Yes" : "No");
        h.engine.step(7);
    }
    anim.object().setActive(false);
    EXPECT_NEAR(parrot.position().x, 1, 1e-4);
    EXPECT_NEAR(parrot.position().y, 2, 1e-4);
    EXPECT_NEAR(parrot.localRotation().z, 0, 1e-3);
    EXPECT_NEAR(parrot.localScale().x, 1, 1e-4);
    EXPECT_NEAR(parrot.localScale().y, 1, 1e-4);
}

TEST(Animator, TweensStillMoveTheRestPose) {
    media_test::Headless h;
    auto& parrot = h.engine.createObject("Parrot");
    auto& anim = parrot.add<Animator>(Animator::parrotStates());
    Tween::move(parrot, {3, 0, 0}, 0.5f);
    h.engine.step(30);
    anim.object().setActive(false);
    EXPECT_NEAR(parrot.position().x, 3, 1e-4);
    EXPECT_NEAR(parrot.position().y, 0, 1e-4);
}

TEST(Animator, UnknownStateIsReportedAndIgnored) {
    media_test::Headless h;
    Log::Capture capture;
    auto& anim = h.engine.createObject("Parrot").add<Animator>(Animator::parrotStates());
    anim.play("Dance");
    EXPECT_EQ(anim.currentState(), "Idle");
    EXPECT_TRUE(capture.contains("has no state Dance"));
}

}  // namespace

// A gentle state at 10 poses a second moves on the clock's grid (every third frame at 30 fps)
// and holds its pose in between; two such animators move in the same frames.
TEST(Animator, GentleStatesMoveOnlyOnTheirPoses) {
    media_test::Headless h;
    AnimationState breathe{"Idle", 2.4f, {{MotionType::Bob, 0.05f, 1}}, true, "", {}, 10};
    auto& a = h.engine.createObject("A");
    a.add<Animator>(std::vector<AnimationState>{breathe});
    h.engine.step(2);  // b starts off the grid
    auto& b = h.engine.createObject("B");
    b.add<Animator>(std::vector<AnimationState>{breathe});
    float lastA = a.position().y, lastB = b.position().y;
    int movedA = 0, together = 0;
    for (int frame = 0; frame < 60; ++frame) {
        h.engine.step();
        bool ma = a.position().y != lastA, mb = b.position().y != lastB;
        movedA += ma;
        together += ma && mb;
        lastA = a.position().y;
        lastB = b.position().y;
    }
    EXPECT_GE(movedA, 19);
    EXPECT_LE(movedA, 20);  // 2 s at 10 poses a second
    EXPECT_GE(together, 18);
}
