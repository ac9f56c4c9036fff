/*
 * Checks that particle bursts are taken from a pool and go back to it. Instantiate creates a pool
 * object per template on first use, places clones under it and hands out a finished clone before
 * making another. A clone returns when its particles stop or when Destroy is called on it, and is
 * then inactive but still alive. PoolScene offers the template, and the tests let engine time pass
 * to finish the bursts.
 */
#include <gtest/gtest.h>

#include "audio/object_pool.h"
#include "audio/recycle_scene_object.h"
#include "audio/scene_object_util.h"
#include "platform/backend/runtime.h"
#include "platform/media/particle_system.h"

using namespace platform;
using audio::SceneObjectUtil;

namespace {

struct PoolScene {
    Engine engine;
    Runtime runtime{engine, {}};
    SceneObject* burst = nullptr;
    PoolScene() {
        engine.registerScene("S", [&](Engine& e) {
            burst = &e.createTemplate("Burst");
            // Short enough that the two seconds the tests advance outlast the burst.
            burst->add<ParticleSystem>().lifetime = 0.5f;
            burst->add<audio::RecycleSceneObject>();
        });
        engine.loadScene("S");
    }
    // Clones carry the template's name. The template itself is not among the engine's objects, so
    // two requests give a count of 2 and not 3.
    int clones() const {
        int n = 0;
        for (auto* o : engine.objects()) n += o->name() == "Burst";
        return n;
    }
};

TEST(ObjectPoolTest, FirstRequestMakesThePoolAndOneCloneThere) {
    PoolScene s;
    SceneObject* a = SceneObjectUtil::Instantiate(*s.burst, {1, 2, 0});
    auto* pool = s.engine.find("BurstObjectPool");
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), pool);
    EXPECT_EQ(a->position(), (Vec3{1, 2, 0}));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->get<ParticleSystem>()->isStopped());
}

TEST(ObjectPoolTest, PlayingBurstsGetNewClonesAndTheLatestFinishedOneIsReused) {
    PoolScene s;
    SceneObject* first = SceneObjectUtil::Instantiate(*s.burst, {0, 0, 0});
    // The first burst is still playing, so it cannot be handed out again and a second clone is
    // needed.
    SceneObject* second = SceneObjectUtil::Instantiate(*s.burst, {1, 0, 0});
    EXPECT_NE(first, second);
    s.engine.advance(2);
    EXPECT_FALSE(first->activeSelf()) << "back in the pool once its particles stopped";
    EXPECT_FALSE(second->activeSelf());
    SceneObject* third = SceneObjectUtil::Instantiate(*s.burst, {3, 3, 0});
    // The pool hands back the clone that returned last. Both finished during the same advance,
    // with second returning after first, so second is taken and first stays inactive.
    EXPECT_EQ(third, second);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(third->position(), (Vec3{3, 3, 0}));
    EXPECT_EQ(s.clones(), 2);
}

TEST(ObjectPoolTest, ClearAllStartsAFreshPool) {
    PoolScene s;
    SceneObject* old = SceneObjectUtil::Instantiate(*s.burst, {0, 0, 0});
    s.engine.advance(2);
    // Makes the utility forget its pools without removing their objects from the scene. That is
    // why two pool objects are counted below and the finished old clone is not reused.
    SceneObjectUtil::clearAll();
    SceneObject* fresh = SceneObjectUtil::Instantiate(*s.burst, {0, 0, 0});
    EXPECT_NE(fresh, old);
    int pools = 0;
    for (auto* o : s.engine.objects()) pools += o->name() == "BurstObjectPool";
    EXPECT_EQ(pools, 2);
}

TEST(ObjectPoolTest, DestroyShutsRecyclablesDownAndDestroysOthers) {
    PoolScene s;
    SceneObject* clone = SceneObjectUtil::Instantiate(*s.burst, {0, 0, 0});
    SceneObjectUtil::Destroy(*clone);
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_FALSE(clone->destroyed());
    auto& plain = s.engine.createObject("Plain");
    // Tells whether the object still exists. After Destroy the plain reference must not be used,
    // so the check goes through this one.
    ObjectRef ref(&plain);
    SceneObject* copy = SceneObjectUtil::Instantiate(plain, {2, 0, 0});
    EXPECT_NE(copy, &plain);
    // Without a RecycleSceneObject there is no pool to return to, so the object is really
    // destroyed.
    SceneObjectUtil::Destroy(plain);
    EXPECT_FALSE(ref);
}

}  // namespace
