#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/animator.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"
#include "platform/media/media_test_support.h"
#include "platform/media/sprite_renderer.h"

using namespace platform;

namespace {

// Records the pointer hooks an object receives.
class Recorder : public Behaviour<Recorder> {
  public:
    std::vector<std::string>* log = nullptr;
    void onPointerDown(const PointerEvent&) override { log->push_back(object().name() + " down"); }
    void onDrag(const PointerEvent& e) override {
        log->push_back(object().name() + " drag " + std::to_string(static_cast<int>(e.world.x)));
    }
    void onPointerUp(const PointerEvent&) override { log->push_back(object().name() + " up"); }
    void onPointerClick(const PointerEvent&) override {
        log->push_back(object().name() + " click");
    }
};

struct InputTest : ::testing::Test {
    media_test::Headless h;
    std::vector<std::string> log;

    SceneObject& box(const std::string& name, Vec3 at, int sorting = 0,
                     SceneObject* parent = nullptr) {
        auto& o = h.engine.createObject(name, parent);
        o.setPosition(at);
        o.add<BoxCollider2D>(Vec2{2, 2});
        o.add<SpriteRenderer>(Sprite::whiteSquare(), Vec2{2, 2}).sortingOrder = sorting;
        o.add<Recorder>().log = &log;
        return o;
    }
    std::string hitName(float x, float y) {
        SceneObject* o = Input::hitTest(media_test::Headless::px(x, y));
        return o ? o->name() : "";
    }
};

TEST_F(InputTest, TopmostHitFollowsDrawingOrder) {
    auto& a = box("A", {0, 0, 0});
    box("B", {0.5f, 0, 0});     // later: on top of A where they overlap
    box("Low", {0, 0, 0}, -5);  // lower sorting order loses even though newest
    auto& child = box("Child", {-0.5f, 0, 5}, 0, &a);  // after its parent; z orders nothing
    struct Case {
        float x, y;
        const char* expected;
    } cases[] = {
        {0.2f, 0, "Child"},   // A, B, Child and Low overlap: Child is newest at order 0
        {1.3f, 0, "B"},       // only B (and A's edge is at 1.0)
        {-1.4f, 0, "Child"},  // Child reaches -1.5, A only -1.0
        {-0.9f, 0.9f, "Child"}, {0, 3, ""},  // nothing there
    };
    for (auto& c : cases) EXPECT_EQ(hitName(c.x, c.y), c.expected) << c.x << "," << c.y;

    // Switched off collider, inactive object: both let the pointer through to what is below.
    child.get<BoxCollider2D>()->setEnabled(false);
    EXPECT_FALSE(child.get<BoxCollider2D>()->isHittable());
    EXPECT_TRUE(child.get<BoxCollider2D>()->isEnabled()) << "the component itself stays enabled";
    EXPECT_EQ(hitName(-1.4f, 0), "");
    EXPECT_EQ(hitName(-0.8f, 0), "A");
    EXPECT_EQ(hitName(0.2f, 0), "B");
    h.engine.find("B")->setActive(false);
    EXPECT_EQ(hitName(0.2f, 0), "A");
    a.setActive(false);
    EXPECT_EQ(hitName(0.2f, 0), "Low");
}

TEST_F(InputTest, DragStaysWithTheObjectTheDownStartedOn) {
    box("Piece", {-2, 0, 0});
    box("Target", {2, 0, 0});
    Input::injectPointerDown(media_test::Headless::px(-2, 0));
    Input::injectPointerMove(media_test::Headless::px(0, 0));
    Input::injectPointerMove(media_test::Headless::px(2, 0));  // over Target now
    EXPECT_TRUE(log.empty()) << "events wait for the next frame";
    h.engine.step();
    Input::injectPointerUp(media_test::Headless::px(2, 0));
    h.engine.step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"Piece down", "Piece drag 0", "Piece drag 2", "Piece up"}))
        << "no click: the pointer went up over another object";
    log.clear();
    Input::injectClick(media_test::Headless::px(2, 0));
    h.engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"Target down", "Target up", "Target click"}));
}

TEST_F(InputTest, ButtonClickInvokesEachListenerOnce) {
    auto& o = h.engine.createObject("Button");
    o.add<LayoutRect>(Vec2{2, 1});  // no collider: the layout rectangle is the hit area
    auto& button = o.add<Button>();
    int first = 0, second = 0;
    button.onClick.addListener(HandlerKey::owned(&first), [&] { ++first; });
    button.onClick.addListener(HandlerKey::owned(&second), [&] { ++second; });
    button.onClick.addListener(HandlerKey::owned(&first), [&] { first += 100; });  // same key
    EXPECT_EQ(button.onClick.listenerCount(), 2);

    Input::injectPointerDown(media_test::Headless::px(0.9f, 0.4f));
    h.engine.step();
    EXPECT_TRUE(button.pressed());
    EXPECT_NEAR(o.localScale().x, 0.92f, 1e-4);  // press feedback
    Input::injectPointerUp(media_test::Headless::px(0.9f, 0.4f));
    h.engine.step(15);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(o.localScale().x, 1, 1e-4);  // sprang back

    button.onClick.removeListener(HandlerKey::owned(&first));
    Input::injectClick(media_test::Headless::px(0, 0));
    h.engine.step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable;
    } noClick[] = {
        {"up outside", media_test::Headless::px(0, 0), media_test::Headless::px(3, 0), true},
        {"down outside", media_test::Headless::px(0, 2), media_test::Headless::px(0, 0), true},
        {"not interactable", media_test::Headless::px(0, 0), media_test::Headless::px(0, 0), false},
    };
    for (auto& c : noClick) {
        button.interactable = c.interactable;
        Input::injectPointerDown(c.down);
        Input::injectPointerUp(c.up);
        h.engine.step();
        EXPECT_EQ(second, 2) << c.what;
    }
    button.interactable = true;
    button.onClick.removeAllListeners();
    Input::injectClick(media_test::Headless::px(0, 0));
    h.engine.step();
    EXPECT_EQ(second, 2);
}

// Sets the object's scale during the frame's updates, as a board laying out a question does.
class Scaler : public Behaviour<Scaler> {
  public:
    std::optional<Vec3> next;
    std::function<void(Vec3)> onSeen;  // the scale the updates see
    void onUpdate() override {
        if (onSeen) onSeen(object().localScale());
        if (next) object().setLocalScale(*next);
        next.reset();
    }
};

// A press springs back to the button's own size: quick taps on a spring that is still running
// do not shrink the button step by step, and a scale set while the press or the spring runs
// (the next question laying out its pictures) is the size the button keeps.
TEST_F(InputTest, ButtonSpringsBackToTheScaleTheGameGaveIt) {
    auto& o = h.engine.createObject("Button");
    o.add<LayoutRect>(Vec2{2, 2});
    o.add<Button>();
    auto& scaler = o.add<Scaler>();
    const Vec2 at = media_test::Headless::px(0, 0);

    for (int tap = 0; tap < 30; ++tap) {
        Input::injectClick(at);
        h.engine.step(2);  // the next tap lands mid-spring
    }
    h.engine.step(15);
    EXPECT_NEAR(o.localScale().x, 1, 1e-4);
    EXPECT_NEAR(o.localScale().y, 1, 1e-4);

    struct Case {
        const char* what;
        int framesBeforeSet;  // after the tap
    } cases[] = {{"set while held down", 0}, {"set early in the spring", 2}, {"set late", 6}};
    for (auto& c : cases) {
        scaler.next = Vec3{1, 1, 1};
        h.engine.step(15);
        Input::injectPointerDown(at);
        h.engine.step();
        if (c.framesBeforeSet == 0) {
            scaler.next = Vec3{0.7f, 0.7f, 0};
            h.engine.step();
            EXPECT_NEAR(o.localScale().x, 0.7f * 0.92f, 1e-4) << c.what;  // still held
            Input::injectPointerUp(at);
            h.engine.step();
        } else {
            Input::injectPointerUp(at);
            h.engine.step(c.framesBeforeSet);
            scaler.next = Vec3{0.7f, 0.7f, 0};
        }
        h.engine.step(15);
        EXPECT_NEAR(o.localScale().x, 0.7f, 1e-4) << c.what;
        Input::injectClick(at);
        h.engine.step(15);
        EXPECT_NEAR(o.localScale().x, 0.7f, 1e-4) << c.what;
    }

    // Hidden mid-spring: shown again at its own size.
    scaler.next = Vec3{1, 1, 1};
    h.engine.step(15);
    Input::injectClick(at);
    h.engine.step(2);
    o.setActive(false);
    EXPECT_NEAR(o.localScale().x, 1, 1e-4);
    o.setActive(true);
    h.engine.step(15);
    EXPECT_NEAR(o.localScale().x, 1, 1e-4);
}

// A pulsing button (the menu's Play) pressed mid-pulse and let go off it: back to its size.
TEST_F(InputTest, APulsingButtonComesBackToItsSize) {
    auto& o = h.engine.createObject("Button");
    o.add<LayoutRect>(Vec2{2, 2});
    o.add<Button>();
    o.add<Animator>(
        std::vector<AnimationState>{{"Idle", 0.5f, {{MotionType::Pulse, 0.1f, 1}}, true, "", {}}});
    for (int f = 1; f <= 12; ++f) {
        h.engine.step(f);
        Input::injectPointerDown(media_test::Headless::px(0, 0));
        h.engine.step(3);
        Input::injectPointerMove(media_test::Headless::px(4, 3));
        Input::injectPointerUp(media_test::Headless::px(4, 3));  // off the button: no click
        h.engine.step(2);
    }
    // What the frame's updates see, with the pulse and the press off.
    auto& probe = o.add<Scaler>();
    h.engine.step(15);
    Vec3 rest{};
    probe.onSeen = [&](Vec3 s) { rest = s; };
    h.engine.step();
    EXPECT_NEAR(rest.x, 1, 1e-4);
    EXPECT_NEAR(rest.y, 1, 1e-4);
}

}  // namespace
