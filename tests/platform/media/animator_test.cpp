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
