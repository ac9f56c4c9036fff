/*
 * Checks how the main camera maps screen pixels to world units and back, at several screen sizes
 * and after a resize. The view is 7.68 units high at every size tested, so the scale follows from
 * the screen's height and the width in view from its shape. Camera and Screen are reached
 * statically, so each test first builds the headless runtime that sets their size.
 */
#include <gtest/gtest.h>

#include "platform/media/camera.h"
#include "platform/media/media_test_support.h"
#include "platform/media/screen.h"

using namespace platform;

namespace {

// For 1920x1080: 1080 / 7.68 = 140.625 pixels per unit, and 1920 / 140.625 = 13.6533 units across.
struct ScreenCase {
    int width, height;
    float pixelsPerUnit;  // logical pixels per world unit
    float viewWidth;      // world units visible across
};

class CameraTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraTest, ScreenAndWorldRoundTrip) {
    const ScreenCase c = GetParam();
    media_test::Headless h(c.width, c.height);
    EXPECT_EQ(Screen::width(), c.width);
    EXPECT_EQ(Screen::height(), c.height);
    const Camera& cam = Camera::main();
    EXPECT_NEAR(cam.pixelsPerUnit(), c.pixelsPerUnit, 1e-3);
    EXPECT_NEAR(cam.viewSize().y, 7.68f, 1e-4);  // the height is fixed in world units
    EXPECT_NEAR(cam.viewSize().x, c.viewWidth, 1e-3);

    // The centre is the origin; y goes up in the world and down on the screen.
    Vec3 centre = cam.screenToWorld({c.width / 2.f, c.height / 2.f});
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.y, 0, 1e-4);
    Vec3 topLeft = cam.screenToWorld({0, 0});
    EXPECT_NEAR(topLeft.x, -c.viewWidth / 2, 1e-3);
    EXPECT_NEAR(topLeft.y, 3.84f, 1e-4);
    EXPECT_EQ(topLeft.z, 0);

    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{1.5f, -2.25f, 0}, Vec3{-5.12f, 3.84f, 0}}) {
        Vec3 back = cam.screenToWorld(cam.worldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-4);
        EXPECT_NEAR(back.y, w.y, 1e-4);
    }
    // Rounding in world units is multiplied by up to 200 pixels per unit on the way back, so the
    // tolerance is wider here.
    for (Vec2 p : {Vec2{0, 0}, Vec2{10, 700}, Vec2{c.width - 1.f, c.height - 1.f}}) {
        Vec2 back = cam.worldToScreen(cam.screenToWorld(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CameraTest,
                         ::testing::Values(ScreenCase{1024, 768, 100, 10.24f},
                                           ScreenCase{2048, 1536, 200, 10.24f},
                                           ScreenCase{1920, 1080, 140.625f, 13.653333f}));

TEST(CameraResize, FollowsTheScreenAndTellsSubscribers) {
    media_test::Headless h;
    int raised = 0;
    Screen::resized().subscribe(HandlerKey::owned(&raised), [&] { ++raised; });
    h.runtime.resize(1920, 1080);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Screen::width(), 1920);
    Vec2 p = Camera::main().worldToScreen({1, 1, 0});
    EXPECT_NEAR(p.x, 960 + 140.625f, 1e-3);
    EXPECT_NEAR(p.y, 540 - 140.625f, 1e-3);
    h.runtime.resize(1920, 1080);  // same size: no news
    EXPECT_EQ(raised, 1);
    // The handler refers to a local of this test, so it has to go before the test returns; the key
    // made from the same address finds it.
    Screen::resized().unsubscribe(HandlerKey::owned(&raised));
}

}  // namespace
