/*
 * Checks the order in which the engine calls the hooks of behaviours as scenes load, objects are
 * switched on and off, cloned and destroyed. A test registers a function that builds a scene,
 * loads it and steps the engine, while Probe behaviours add each hook to the shared list gCalls.
 * Create, enable, disable and destroy can happen during a call such as loadScene, setActive or
 * clone, whereas the starts are looked for after a step. Tests that care about a later phase clear
 * the list first, so that it holds only that phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/bus.h"
#include "platform/core/engine.h"

using namespace platform;

namespace {

std::vector<std::string> gCalls;

// Records every hook it receives as "<tag>.<hook>".
class Probe : public Behaviour<Probe> {
  public:
    explicit Probe(std::string tag = "p", bool destroySelfInCreate = false)
        : tag(std::move(tag)), destroySelf(destroySelfInCreate) {}
    // Public so the clone test can see that the value was copied from the template.
    std::string tag;
    bool destroySelf;
    int updates = 0;

  protected:
    void onCreate() override {
        gCalls.push_back(tag + ".create");
        // Destroys the whole object and not just this behaviour, while its other behaviours are
        // still waiting to be created.
        if (destroySelf) engine().destroy(object());
    }
    void onEnable() override { gCalls.push_back(tag + ".enable"); }
    void onStart() override { gCalls.push_back(tag + ".start"); }
    // Counted and not listed, so the number of steps a test runs does not change the expected
    // list.
    void onUpdate() override { ++updates; }
    void onDisable() override { gCalls.push_back(tag + ".disable"); }
    void onDestroy() override { gCalls.push_back(tag + ".destroy"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    // gCalls outlives each test, so entries from the one before must go.
    void SetUp() override { gCalls.clear(); }
    Engine engine;
};

// The work goes object by object: A is created and enabled before B is created. Within B both
// behaviours are created before either is enabled, so a behaviour can count on its siblings having
// been created by the time onEnable runs. Starts follow for the whole scene.
TEST_F(LifecycleTest, NewSceneCreatesAndEnablesEverythingBeforeAnyStart) {
    engine.registerScene("S", [](Engine& e) {
        e.createObject("A").add<Probe>("a");
        auto& b = e.createObject("B");
        b.add<Probe>("b1");
        b.add<Probe>("b2");
    });
    engine.loadScene("S");
    engine.step();
    std::vector<std::string> expected{"a.create",  "a.enable",  "b1.create",
                                      "b2.create", "b1.enable", "b2.enable",
                                      "a.start",   "b1.start",  "b2.start"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, DestroyInCreateLeavesSiblingsInertAndRemovesFromLookups) {
    engine.registerScene("S", [](Engine& e) {
        auto& dup = e.createObject("Dup");
        dup.add<Probe>("first", true);
        dup.add<Probe>("second");
    });
    engine.loadScene("S");
    // Several steps, so that a late create, start or second destroy would show in the list.
    // "second" gets no hook at all, while "first" gets a disable although it was never enabled.
    engine.step(3);
    std::vector<std::string> expected{"first.create", "first.disable", "first.destroy"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(engine.find("Dup"), nullptr);
}

// The probe sits on the child, and only the parent is switched, so the hooks show that the state
// passes down. The step after switching back on would bring a second "c.start" if starts were
// repeated.
TEST_F(LifecycleTest, DeactivateDisablesReactivateEnablesAgainStartOnce) {
    SceneObject* obj = nullptr;
    engine.registerScene("S", [&](Engine& e) {
        obj = &e.createObject("A");
        e.createObject("Child", obj).add<Probe>("c");
    });
    engine.loadScene("S");
    engine.step();
    gCalls.clear();
    obj->setActive(false);
    EXPECT_EQ(engine.find("Child"), nullptr) << "inactive objects are not found";
    obj->setActive(true);
    engine.step();
    std::vector<std::string> expected{"c.disable", "c.enable"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    SceneObject* obj = nullptr;
    engine.registerScene("S", [&](Engine& e) {
        obj = &e.createObject("A");
        obj->add<Probe>("a");
        // Switched off while the scene is still being built, so adding a behaviour must not run
        // its onCreate on the spot. Neither loading nor a step creates it; the first activation
        // does, and the usual sequence follows.
        obj->setActive(false);
    });
    engine.loadScene("S");
    engine.step();
    EXPECT_TRUE(gCalls.empty());
    obj->setActive(true);
    engine.step();
    std::vector<std::string> expected{"a.create", "a.enable", "a.start"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, UnloadDisablesAndDestroysButLongLivedObjectsSurvive) {
    // References and not plain pointers, because the second load destroys one of the objects and
    // the test must still be able to ask about it.
    ObjectRef kept, dropped;
    engine.registerScene("One", [&](Engine& e) {
        auto& k = e.createObject("Keeper");
        k.add<Probe>("k");
        k.markLongLived();
        kept = &k;
        auto& d = e.createObject("Dropped");
        d.add<Probe>("d");
        dropped = &d;
    });
    engine.registerScene("Two", [](Engine& e) { e.createObject("Other"); });
    engine.loadScene("One");
    engine.step();
    gCalls.clear();
    // No step follows, so the disable and destroy have to happen inside loadScene. The keeper adds
    // nothing to the list: it is neither disabled nor enabled again by the change.
    engine.loadScene("Two");
    std::vector<std::string> expected{"d.disable", "d.destroy"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_FALSE(dropped) << "a reference reads as empty once its object is destroyed";
    ASSERT_TRUE(kept);
    EXPECT_EQ(engine.find("Keeper"), kept.get());
    EXPECT_EQ(engine.currentSceneName(), "Two");
}

TEST_F(LifecycleTest, BackgroundLoadReplacesTheSceneOnTheNextFrame) {
    engine.registerScene("One", [](Engine& e) { e.createObject("InOne"); });
    engine.registerScene("Two", [](Engine& e) { e.createObject("InTwo"); });
    engine.loadScene("One");
    // Only asks for the change. The current scene and its objects stay usable until the step,
    // which then swaps everything in one go.
    engine.loadSceneAsync("Two");
    EXPECT_EQ(engine.currentSceneName(), "One");
    EXPECT_NE(engine.find("InOne"), nullptr);
    engine.step();
    EXPECT_EQ(engine.currentSceneName(), "Two");
    EXPECT_EQ(engine.find("InOne"), nullptr);
    EXPECT_NE(engine.find("InTwo"), nullptr);
}

TEST_F(LifecycleTest, CloneCopiesFieldsChildrenAndRunsLifecycle) {
    SceneObject* tpl = nullptr;
    engine.registerScene("S", [&](Engine& e) {
        tpl = &e.createTemplate("Burst");
        tpl->add<Probe>("t");
        // A child of a template belongs to the template, so it is not live either and is copied
        // along with it.
        e.createObject("Spark", tpl);
    });
    engine.loadScene("S");
    engine.step();
    EXPECT_TRUE(gCalls.empty()) << "templates get no lifecycle";
    EXPECT_EQ(engine.find("Burst"), nullptr) << "templates are never found";
    SceneObject& c = engine.clone(*tpl, {1, 2, 0});
    EXPECT_EQ(c.position(), (Vec3{1, 2, 0}));
    ASSERT_NE(c.child("Spark"), nullptr);
    ASSERT_NE(c.get<Probe>(), nullptr);
    EXPECT_EQ(c.get<Probe>()->tag, "t");
    // Created and enabled within clone itself. There is no "t.start" because no step has run
    // since.
    std::vector<std::string> expected{"t.create", "t.enable"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, WorldTransformComposesParent) {
    auto& parent = engine.createObject("P");
    parent.setLocalPosition({2, 1, 0});
    parent.setLocalScale({2, 2, 1});
    auto& child = engine.createObject("C", &parent);
    child.setLocalPosition({1, 0, 0});
    // The parent's scale applies to the local offset before its position is added: x is 2 + 1 * 2
    // = 4 and y is 1 + 0 * 2 = 1.
    EXPECT_EQ(child.position(), (Vec3{4, 1, 0}));
    child.setPosition({0, 0, -1});
    // Setting a world position works backwards through the parent: x is (0 - 2) / 2 = -1, y is (0
    // - 1) / 2 = -0.5 and z stays -1.
    EXPECT_EQ(child.localPosition(), (Vec3{-1, -0.5f, -1}));
    parent.setLocalRotation({0, 0, 90});
    // The scaled offset (-2, -1) turned by 90 degrees is (1, -2), and adding the parent's (2, 1)
    // gives (3, -1). The child moves although its local position was not touched. A tolerance is
    // needed because the rotation is not exact in floating point.
    Vec3 p = child.position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

}  // namespace
