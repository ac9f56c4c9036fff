/*
 * Loads pictures and clips by path through Resources and checks what comes back: size and kind,
 * one shared copy, a null and a single log line for a missing asset, and a sharp edge once drawn.
 * The tests that use the fixtures create Headless before FixtureAssets, so the cache is cleared
 * and the old root restored while the runtime still exists.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/media_test_support.h"
#include "platform/media/resources.h"
#include "platform/media/sprite_renderer.h"

using namespace platform;

namespace {

// Points Assets at the test fixtures for one test.
struct FixtureAssets {
    // The old root is copied in the initialiser, before setRoot replaces it. Clearing the cache
    // keeps a sprite loaded under the old root from answering for a fixture path.
    FixtureAssets() : saved(Assets::root()) {
        Assets::setRoot(LP_TEST_FIXTURES);
        Resources::clear();
    }
    // Runs on an early return from a failed ASSERT too, so the next test never inherits the
    // fixture root.
    ~FixtureAssets() {
        Assets::setRoot(saved);
        Resources::clear();
    }
    std::filesystem::path saved;
};

struct SpriteCase {
    const char* path;
    bool vector;
    int width, height;
};

class SpriteLoadTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteLoadTest, LoadsWithNaturalSizeAndAspect) {
    const SpriteCase c = GetParam();
    media_test::Headless h;
    FixtureAssets assets;
    auto sprite = Resources::sprite(c.path);
    ASSERT_TRUE(sprite);
    // Compares the pointers, so a second load of an identical picture would fail.
    EXPECT_EQ(sprite, Resources::sprite(c.path)) << "loaded once, shared";
    EXPECT_EQ(sprite->isVector(), c.vector);
    EXPECT_EQ(sprite->naturalWidth(), c.width);
    EXPECT_EQ(sprite->naturalHeight(), c.height);
    EXPECT_FLOAT_EQ(sprite->aspect(), static_cast<float>(c.width) / c.height);
    // 64 x 32 has the 2:1 shape of both cases. The surface is the caller's to free.
    SDL_Surface* s = sprite->rasterize(64, 32);
    ASSERT_NE(s, nullptr);
    if (c.vector) {
        EXPECT_EQ(s->w, 64) << "vectors rasterise at the asked size";
    }
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Formats, SpriteLoadTest,
                         ::testing::Values(SpriteCase{"media/red-2x1", true, 200, 100},
                                           SpriteCase{"media/blue-8x4", false, 8, 4}));

TEST(Resources, MissingAssetsGiveNothingAndOneLogLine) {
    media_test::Headless h;
    FixtureAssets assets;
    Log::Capture capture;
    // Asked three times, yet each path is counted once below: a repeated miss stays quiet.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Resources::sprite("images/nothing-here"), nullptr);
        EXPECT_EQ(Resources::clip("audio/nothing-here"), nullptr);
        EXPECT_EQ(Resources::sprite("../outside"), nullptr);
    }
    EXPECT_EQ(capture.count("warning: missing asset images/nothing-here"), 1);
    EXPECT_EQ(capture.count("warning: missing asset audio/nothing-here"), 1);
    EXPECT_EQ(capture.count("warning: missing asset ../outside"), 1);
    EXPECT_EQ(Sprite::fromBytes("not a picture"), nullptr);
    EXPECT_EQ(Sprite::fromBytes(""), nullptr);

    // A renderer with no sprite draws nothing and does not fail.
    auto& o = h.engine.createObject("Empty");
    o.add<SpriteRenderer>(nullptr, Vec2{1, 1});
    h.engine.step();
    EXPECT_EQ(h.runtime.grabPixel(512, 384).toColor(), Camera::main().backgroundColor);
}

// An SVG stays crisp when the window grows: it is rasterised again at the new size, so its hard
// edge is still one pixel wide instead of a stretched, blurred bitmap edge.
TEST(Resources, SvgIsRasterisedAgainAtTheNewSize) {
    media_test::Headless h;
    FixtureAssets assets;
    Camera::main().backgroundColor = Color::white();
    auto& o = h.engine.createObject("Red");
    o.add<SpriteRenderer>(Resources::sprite("media/red-2x1"), Vec2{2, 1});
    struct Size {
        int w, h;
    } sizes[] = {{1024, 768}, {2048, 1536}};
    // Both sizes run in one runtime, so the raster of the first exists when the second is drawn.
    for (auto s : sizes) {
        h.runtime.resize(s.w, s.h);
        FrameGrab g = h.runtime.grabFrame();
        ASSERT_EQ(g.width, s.w);
        // The rectangle spans one world unit either side of the centre.
        int ppu = s.h * 100 / 768;
        int cx = s.w / 2, cy = s.h / 2;
        int blurred = 0;
        // Thirteen pixels across the right edge: around x = 612 at 1024 wide (512 + 100), around
        // 1224 at 2048 (1024 + 200).
        for (int x = cx + ppu - 6; x <= cx + ppu + 6; ++x) {
            Color32 c = g.at(x, cy);
            bool pure = (c == Color32{255, 0, 0, 255}) || (c == Color32{255, 255, 255, 255});
            if (!pure) ++blurred;
        }
        EXPECT_LE(blurred, 1) << s.w << "x" << s.h;
        // The count alone would pass on an all-white row; these two pin the edge to within three
        // pixels.
        EXPECT_EQ(g.at(cx + ppu - 3, cy), (Color32{255, 0, 0, 255}));
        EXPECT_EQ(g.at(cx + ppu + 3, cy), (Color32{255, 255, 255, 255}));
    }
}

}  // namespace
