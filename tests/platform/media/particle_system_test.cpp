/*
 * Drives a 25-particle burst through a headless engine: enabling the object emits it, and the
 * system counts as stopped once its particles have died, after stop(), or when the object is
 * disabled.
 */
#include <gtest/gtest.h>

#include "platform/media/media_test_support.h"
#include "platform/media/particle_system.h"

using namespace platform;

namespace {

TEST(ParticleSystem, BurstOnEnableThenStops) {
    media_test::Headless h;
    auto& o = h.engine.createObject("Burst");
    o.setActive(false);
    auto& p = o.add<ParticleSystem>();
    p.count = 25;
    p.lifetime = 1;
    EXPECT_TRUE(p.isStopped());
    o.setActive(true);
    EXPECT_EQ(p.aliveCount(), 25);
    EXPECT_FALSE(p.isStopped());
    h.engine.step(15);
    EXPECT_FALSE(p.isStopped());
    h.engine.step(16);  // every particle lives at most its lifetime
    EXPECT_TRUE(p.isStopped());

    // A second play() adds its 25 to the first's: 25 + 25 = 50.
    p.play();
    p.play();
    EXPECT_EQ(p.aliveCount(), 50);
    p.stop();
    EXPECT_TRUE(p.isStopped());
    p.play();
    o.setActive(false);
    EXPECT_TRUE(p.isStopped());
}

}  // namespace
