// Screen scaling: the camera always shows the whole design screen, backgrounds cover the
// window evenly, a resize is followed in the next frame, and on every window shape every
// button of every scene is on screen and takes a touch.
#include <gtest/gtest.h>

#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"
#include "platform/media/screen.h"
#include "support/game_harness.h"
#include "ui/screen_scaler.h"
#include "ui/title_tween.h"

namespace {

using platform::Camera;
using platform::Vec2;
using platform::Vec3;
using ui::ScreenScaler;

struct Shape {
    int w, h;
    float widthRatio, heightRatio;
    float orthographicSize;
    float cover;
};
const Shape kShapes[] = {
    {1024, 768, 1, 1, 3.84f, 1},
    {2048, 1536, 2, 2, 3.84f, 1},
    {1920, 1080, 1.875f, 1.40625f, 3.84f, 1.3333333f},
    {1280, 720, 1.25f, 0.9375f, 3.84f, 1.3333333f},
    {800, 600, 0.78125f, 0.78125f, 3.84f, 1},
    {600, 1024, 0.5859375f, 1.3333333f, 8.738133f, 2.2755556f},
};

TEST(ScreenScaler, CameraAndCoverForEachWindowShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_NEAR(ScreenScaler::orthographicSizeFor(s.w, s.h), s.orthographicSize, 1e-4);
        EXPECT_NEAR(ScreenScaler::coverScaleFor(s.w, s.h), s.cover, 1e-4);
    }
}

TEST(ScreenScaler, FollowsTheWindowInTheNextFrame) {
    GameHarness game(-1, "MainMenuScene");
    game.step(2);
    ScreenScaler* scaler = ScreenScaler::Instance();
    ASSERT_NE(scaler, nullptr);
    auto* background = game.find("Background");
    ASSERT_EQ(&scaler->object(), background);
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        game.runtime.resize(s.w, s.h);
        game.step();
        EXPECT_FLOAT_EQ(scaler->provideWidthRatio(), s.widthRatio);
        EXPECT_FLOAT_EQ(scaler->provideHeightRatio(), s.heightRatio);
        EXPECT_NEAR(Camera::main().orthographicSize, s.orthographicSize, 1e-4);
        const Vec3 scale = background->localScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y) << "never stretched";
        // The background covers the view; the design screen fits inside it.
        const Vec2 view = Camera::main().viewSize();
        const Vec2 size = background->get<platform::LayoutRect>()->size;
        EXPECT_GE(size.x * scale.x, view.x - 1e-3f);
        EXPECT_GE(size.y * scale.y, view.y - 1e-3f);
        EXPECT_GE(view.x, 10.24f - 1e-3f);
        EXPECT_GE(view.y, 7.68f - 1e-3f);
    }
}

TEST(ScreenScaler, ASecondScalerDestroysItsOwnObject) {
    GameHarness game(-1, "MainMenuScene");
    game.step();
    ScreenScaler* first = ScreenScaler::Instance();
    auto& extra = game.engine.createObject("ExtraBackground");
    extra.add<ScreenScaler>();
    game.step();
    EXPECT_EQ(game.find("ExtraBackground"), nullptr);
    EXPECT_EQ(ScreenScaler::Instance(), first);
    game.runtime.resize(600, 1024);
    game.step();
    EXPECT_NEAR(Camera::main().orthographicSize, 8.738133f, 1e-4) << "the first still works";
    // The next scene brings its own.
    game.engine.loadScene("LevelScreenScene");
    game.step();
    ASSERT_NE(ScreenScaler::Instance(), nullptr);
    EXPECT_NE(ScreenScaler::Instance(), first);
}

TEST(TitleTween, DropsTheTitleInFromAbove) {
    GameHarness game(-1, "MainMenuScene");
    auto* title = game.find("Title");
    ASSERT_NE(title->get<ui::TitleTween>(), nullptr);
    game.step();
    const float place = 2.55f;
    EXPECT_GT(title->position().y, place + 5) << "starts high above";
    game.advance(1.1);
    EXPECT_NEAR(title->position().y, place, 1e-4);
}

// Every shown button of every scene, at every window shape: whole on screen, and a touch at
// its middle or near its lower edge reaches it (nothing covers it, the ad banner neither).
TEST(ScreenScaler, EveryButtonIsOnScreenAndTouchableAtEveryShape) {
    const char* scenes[] = {"MainMenuScene", "LevelScreenScene", "GameScene",
                            "StickerScene",  "SettingScreen",    "GrownUpSettings"};
    for (const Shape& s : kShapes) {
        for (const char* scene : scenes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(s.w) + "x" +
                         std::to_string(s.h));
            GameHarness game(3, scene);
            game.runtime.resize(s.w, s.h);
            game.advance(3.0);  // everything has dropped in
            const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
            int checked = 0;
            for (platform::SceneObject* o : game.engine.objects()) {
                auto* button = o->get<platform::Button>();
                if (!button || !button->interactable || !o->activeInHierarchy()) continue;
                const Vec3 p = o->position();
                if (p.y > 20) continue;  // a drop-down panel parked above the screen
                Vec2 half{0.2f, 0.2f};
                if (auto* rect = o->get<platform::LayoutRect>()) {
                    const Vec3 scale = o->lossyScale();
                    half = {rect->size.x * scale.x / 2, rect->size.y * scale.y / 2};
                }
                EXPECT_TRUE(p.x - half.x >= lo.x - 1e-3f && p.x + half.x <= hi.x + 1e-3f &&
                            p.y - half.y >= lo.y - 1e-3f && p.y + half.y <= hi.y + 1e-3f)
                    << o->name() << " at " << p.x << "," << p.y;
                // A finger lands anywhere on a button: the middle and near its lower edge, where
                // the ad banner's strip begins.
                for (Vec3 at : {p, Vec3{p.x, p.y - half.y * 0.8f, p.z}}) {
                    auto* hit = platform::Input::hitTest(Camera::main().worldToScreen(at));
                    bool reached = false;
                    for (auto* h = hit; h; h = h->parent()) reached |= h == o;
                    EXPECT_TRUE(reached) << o->name() << " is covered at " << at.y << " by "
                                         << (hit ? hit->name() : std::string("nothing"));
                }
                ++checked;
            }
            EXPECT_GT(checked, 0);
        }
    }
}

}  // namespace
