#include <gtest/gtest.h>

#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/media_test_support.h"
#include "platform/media/raster_cache.h"
#include "platform/media/raster_prep.h"
#include "platform/media/renderer.h"
#include "platform/media/view_layout.h"
#include "platform/services/temp_folder.h"

using namespace platform;

namespace {

// Sizes its picture from the view, as an overlay's backdrop does: only once laid out does the
// hidden part know the size it will be drawn at.
struct StretchToView : Behaviour<StretchToView>, ViewLayout {
    Vec2 size{3, 2};
    void layOut() override { object().get<LayoutRect>()->size = size; }

  protected:
    void onEnable() override { layOut(); }
};

struct RasterPrepTest : ::testing::Test {
    RasterPrepTest() {
        RasterCache::setFolder(folder.path() / "cache");
        renderer.setExactAtOnce(false);  // as in a window: stand-ins first, unless prepared
        ppu = renderer.outputPixelsPerUnit();
        // A red and a blue SVG, as the built-in square of a veil, made from text.
        vector = Sprite::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" )"
                                 R"(height="10"><rect width="10" height="10" fill="red"/></svg>)",
                                 "test/red");
        other = Sprite::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" )"
                                R"(height="3"><rect width="4" height="3" fill="blue"/></svg>)",
                                "test/blue");
    }
    ~RasterPrepTest() override { RasterCache::setFolder({}); }

    // A hidden panel: the red SVG stretched by its layout, the blue one, and a part hidden on
    // its own.
    SceneObject& panel() {
        auto& root = h.engine.createObject("Panel");
        auto& red = makePictureObject(h.engine, "Red", vector, {-2, 0, 0}, {1, 1}, &root, 0,
                                      Color::white());
        red.get<Image>()->preserveAspect = false;
        red.add<StretchToView>();
        makePictureObject(h.engine, "Blue", other, {2, 0, 0}, {0.4f, 0.3f}, &root, 0,
                          Color::white());
        auto& inner = makePictureObject(h.engine, "Inner", vector, {0, 2, 0}, {0.5f, 0.5f}, &root,
                                        0, Color::white());
        inner.setActive(false);
        root.setActive(false);
        h.engine.step();
        return root;
    }
    int px(float units) const { return static_cast<int>(std::lround(units * ppu)); }

    testing_support::TempFolder folder;
    media_test::Headless h;
    Renderer& renderer = h.runtime.renderer();
    float ppu = 0;
    std::shared_ptr<Sprite> vector, other;
};

TEST_F(RasterPrepTest, AHiddenPartOpensFromRastersMadeAhead) {
    // The SVG is on screen already (so it does not "appear" as the panel opens).
    makePictureObject(h.engine, "Shown", vector, {0, -2, 0}, {1, 1}, nullptr, 0, Color::white());
    SceneObject& root = panel();
    for (int i = 0; i < 60; ++i) renderer.build();  // its stand-in gone
    const std::size_t shown = renderer.textureBytes();
    EXPECT_EQ(shown, static_cast<std::size_t>(px(1) * px(1)) * 4);
    EXPECT_EQ(renderer.prepare(root), 2u) << "the stretched SVG and the other; not the inner part";
    ASSERT_NE(renderer.preparer(), nullptr);
    renderer.preparer()->waitIdle();
    EXPECT_TRUE(RasterCache::has(*vector, px(3), px(2), false)) << "at the laid-out size";
    EXPECT_FALSE(RasterCache::has(*vector, px(0.5f), px(0.5f), false));
    EXPECT_TRUE(RasterCache::has(*other, px(0.4f), px(0.3f), false));

    const auto made = RasterPrep::madeCount();
    root.setActive(true);
    h.engine.step();
    renderer.build();
    EXPECT_EQ(RasterPrep::madeCount(), made) << "nothing rasterised as it opens";
    // The exact rasters alone: no stand-in on the way to them.
    EXPECT_EQ(renderer.textureBytes(),
              shown + static_cast<std::size_t>(px(3) * px(2) + px(0.4f) * px(0.3f)) * 4);
    Vec2 red = media_test::Headless::px(-2, 0), blue = media_test::Headless::px(2, 0);
    EXPECT_EQ(h.runtime.grabPixel(static_cast<int>(red.x), static_cast<int>(red.y)),
              (Color32{255, 0, 0, 255}));
    EXPECT_EQ(h.runtime.grabPixel(static_cast<int>(blue.x), static_cast<int>(blue.y)),
              (Color32{0, 0, 255, 255}));
}

TEST_F(RasterPrepTest, HiddenPartsOfAShownSceneArePreparedOnTheirOwn) {
    panel();
    for (int i = 0; i < 12; ++i) renderer.build();  // a third of a second into the scene
    ASSERT_NE(renderer.preparer(), nullptr);
    renderer.preparer()->waitIdle();
    EXPECT_TRUE(RasterCache::has(*vector, px(3), px(2), false));
    EXPECT_TRUE(RasterCache::has(*other, px(0.4f), px(0.3f), false));
}

TEST_F(RasterPrepTest, NothingIsPreparedWithoutADiskCache) {
    RasterCache::setFolder({});  // headless runs: they never pay for it
    SceneObject& root = panel();
    EXPECT_EQ(renderer.prepare(root), 0u);
    for (int i = 0; i < 12; ++i) renderer.build();
    EXPECT_EQ(renderer.preparer(), nullptr);
}

}  // namespace
