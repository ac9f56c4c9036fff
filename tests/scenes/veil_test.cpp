// A panel's veil is one flat colour over the whole window: it draws what the vector square
// stretched over the window draws, without a window-sized raster of it.
#include <gtest/gtest.h>

#include "platform/media/camera.h"
#include "platform/media/media_test_support.h"
#include "platform/media/renderer.h"
#include "platform/media/sprite.h"
#include "scenes/ui_factory.h"

namespace {

using namespace platform;

struct Window {
    int w, h;
};

// Pixels across the window: corners, edges' middles and the centre.
std::vector<Color32> samples(media_test::Headless& h, Window win) {
    std::vector<Color32> out;
    for (int y : {0, win.h / 2, win.h - 1})
        for (int x : {0, win.w / 2, win.w - 1}) out.push_back(h.runtime.grabPixel(x, y));
    return out;
}

TEST(Veil, AFlatVeilDrawsTheSquaresPixelsWithoutAWindowSizedRaster) {
    const Color tint{0.1f, 0.1f, 0.2f, 0.55f};  // the more-games panel's
    for (Window win : {Window{1024, 768}, Window{1920, 1080}, Window{600, 1024}}) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        media_test::Headless veiled(win.w, win.h);
        Camera::main().backgroundColor = Color::rgb(250, 200, 120);
        auto& root = veiled.engine.createObject("Panel");
        scenes::makeVeil(veiled.engine, "Veil", root, 10, tint);
        veiled.engine.step();
        const std::vector<Color32> flat = samples(veiled, win);
        EXPECT_LE(veiled.runtime.renderer().textureBytes(), 4u * 4 * 4);

        // The vector square over the same area, as the veil was drawn before.
        media_test::Headless square(win.w, win.h);
        Camera::main().backgroundColor = Color::rgb(250, 200, 120);
        Camera& cam = Camera::main();
        Vec2 lo = cam.viewMin(), hi = cam.viewMax();
        makeShapeObject(square.engine, "Square", Sprite::whiteSquare(),
                        {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0},
                        {hi.x - lo.x + 0.5f, hi.y - lo.y + 0.5f}, nullptr, 10, tint);
        square.engine.step();
        EXPECT_EQ(samples(square, win), flat);
        EXPECT_GE(square.runtime.renderer().textureBytes(), std::size_t(win.w) * win.h * 4);
    }
}

}  // namespace
