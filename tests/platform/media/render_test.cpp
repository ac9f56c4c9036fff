#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/log.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/media_test_support.h"
#include "platform/media/renderer.h"
#include "platform/media/resources.h"
#include "platform/media/screen.h"
#include "platform/media/sprite_renderer.h"
#include "platform/media/text.h"
#include "platform/services/decoded_image.h"
#include "platform/services/temp_folder.h"

using namespace platform;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

struct RenderTest : ::testing::Test {
    RenderTest() { Camera::main().backgroundColor = Color::white(); }
    media_test::Headless h;
    SpriteRenderer& square(const char* name, Vec3 at, Color c, int sorting = 0,
                           Vec2 size = {2, 2}) {
        auto& o = h.engine.createObject(name);
        o.setPosition(at);
        auto& r = o.add<SpriteRenderer>(Sprite::whiteSquare(), size);
        r.color = c;
        r.sortingOrder = sorting;
        return r;
    }
    Color32 at(float x, float y) {
        Vec2 p = media_test::Headless::px(x, y);
        return h.runtime.grabPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(RenderTest, ScreenshotShowsSpritesWhereTheyAreDrawn) {
    square("Red", {-2, 1, 0}, Color::rgb(255, 0, 0));
    auto& blue = square("Blue", {-1.5f, 1, 0}, Color::rgb(0, 0, 255), -1);
    h.engine.step();
    struct Case {
        float x, y;
        Color32 expected;
    } cases[] = {
        {-2.8f, 1.8f, kRed},  // inside red only
        {-1.2f, 1, kRed},     // overlap: red has the higher sorting order
        {-0.7f, 1, kBlue},    // blue only
        {0.5f, 1, kWhite},    // background
        {-2, -0.5f, kWhite},
    };
    for (auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;

    blue.sortingOrder = 1;
    EXPECT_EQ(at(-1.2f, 1), kBlue);
    blue.object().setActive(false);
    EXPECT_EQ(at(-0.7f, 1), kWhite);

    // The PNG on disk is the same frame.
    // In a folder of its own: test runs of other checkouts on the machine write theirs too.
    testing_support::TempFolder folder;
    auto file = folder.path() / "render-test.png";
    ASSERT_TRUE(h.runtime.screenshot(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1024);
    EXPECT_EQ(png->h, 768);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    Vec2 p = media_test::Headless::px(-2.8f, 1.8f);
    auto* px = static_cast<Uint8*>(rgba->pixels) + static_cast<int>(p.y) * rgba->pitch +
               static_cast<int>(p.x) * 4;
    EXPECT_EQ((Color32{px[0], px[1], px[2], px[3]}), kRed);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
}

TEST_F(RenderTest, ColourSilhouetteTransformAndFlip) {
    auto& tinted = square("Tinted", {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    h.engine.step();
    Color32 c = at(0, 0);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.g, 128, 2);

    // Silhouette draws the shape flat in the colour; half alpha blends with the background.
    tinted.silhouette = true;
    tinted.color = {0, 0, 1, 0.5f};
    c = at(0, 0);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 255, 1);

    // Scale and parent transforms move the picture; children follow their parent.
    tinted.color = Color::rgb(255, 0, 0);
    tinted.silhouette = false;
    auto& parent = h.engine.createObject("Parent");
    tinted.object().setParent(&parent);
    parent.setPosition({3, 0, 0});
    parent.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(at(3.4f, 0), kRed);
    EXPECT_EQ(at(3.6f, 0), kWhite);
    EXPECT_EQ(at(0, 0), kWhite);
}

TEST_F(RenderTest, ImageFitsItsLayoutRectAndTextDraws) {
    auto& o = h.engine.createObject("Panel");
    o.add<LayoutRect>(Vec2{4, 1});
    auto& img = o.add<Image>(Sprite::whiteSquare());
    img.color = Color::rgb(0, 0, 255);
    h.engine.step();
    EXPECT_EQ(at(0.45f, 0), kBlue);  // a square kept square: 1 x 1 in the 4 x 1 rectangle
    EXPECT_EQ(at(0.6f, 0), kWhite);
    img.preserveAspect = false;
    EXPECT_EQ(at(1.9f, 0), kBlue);

    auto& label = h.engine.createObject("Label");
    label.setPosition({0, -2, 0});
    auto& text = label.add<Text>("Hello", 0.6f);
    Vec2 size = text.measure();
    EXPECT_GT(size.x, 0.6f);
    EXPECT_GE(size.y, 0.6f);  // a line is taller than the em size
    EXPECT_LE(size.y, 1.2f);
    FrameGrab g = h.runtime.grabFrame();
    int dark = 0;
    Vec2 p = media_test::Headless::px(0, -2);
    for (int y = static_cast<int>(p.y) - 30; y < p.y + 30; ++y)
        for (int x = static_cast<int>(p.x) - 80; x < p.x + 80; ++x)
            if (g.at(x, y).r < 100) ++dark;
    EXPECT_GT(dark, 200) << "black glyphs where the label is";
}

// Turned, scaled and mirrored pictures are drawn from transformed copies in software: they
// must land where the transform says.
TEST_F(RenderTest, TurnedAndMirroredPicturesLandWhereTheTransformSays) {
    auto& r = square("Turned", {0, 0, 0}, Color::rgb(255, 0, 0));
    r.object().setLocalRotation({0, 0, 45});
    h.engine.step();
    EXPECT_EQ(at(1.3f, 0), kRed) << "a diamond reaches past the square's side";
    EXPECT_EQ(at(0.85f, 0.85f), kWhite) << "and leaves its corner";
    EXPECT_EQ(at(0, 0), kRed);

    // Mirrored: a parent with a blue child on its left and a red one on its right.
    r.object().setLocalRotation({0, 0, 0});
    auto& parent = h.engine.createObject("Mirror");
    parent.setPosition({-2.5f, 0, 0});
    auto& blue = square("Blue", {0, 0, 0}, Color::rgb(0, 0, 255), 1, {1, 2});
    auto& red = square("Red", {0, 0, 0}, Color::rgb(255, 0, 0), 1, {1, 2});
    blue.object().setParent(&parent);
    red.object().setParent(&parent);
    blue.object().setLocalPosition({-0.5f, 0, 0});
    red.object().setLocalPosition({0.5f, 0, 0});
    EXPECT_EQ(at(-2.8f, 0), kBlue);
    parent.setLocalScale({-1, 1, 1});
    EXPECT_EQ(at(-2.8f, 0), kRed);
    EXPECT_EQ(at(-2.2f, 0), kBlue);
}

// No object has to report that it changed: any difference in what would be drawn counts,
// a colour set straight on a field as much as a move.
TEST_F(RenderTest, AFrameIsRedrawnExactlyWhenWhatItShowsChanged) {
    auto& r = square("Square", {0, 0, 0}, Color::rgb(255, 0, 0));
    Renderer& renderer = h.runtime.renderer();
    h.engine.step();
    renderer.build();
    EXPECT_FALSE(renderer.build()) << "nothing changed";
    r.color = Color::rgb(0, 0, 255);
    EXPECT_TRUE(renderer.build());
    EXPECT_FALSE(renderer.build());
    r.object().setLocalScale({1.5f, 1, 1});
    EXPECT_TRUE(renderer.build());
    auto& later = h.engine.createObject("Later");
    later.add<SpriteRenderer>(Sprite::whiteSquare(), Vec2{1, 1});
    EXPECT_TRUE(renderer.build()) << "a new object";
    later.setActive(false);
    EXPECT_TRUE(renderer.build()) << "an object hidden";
}

// A frame redrawn only where it changed, as in a window (the background's rows copied under the
// changed areas, but not where an opaque part of a picture is drawn over them, a tinted one
// too), shows what SDL drawing the whole frame shows.
TEST_F(RenderTest, AFrameRedrawnWhereItChangedShowsWhatTheWholeFrameShows) {
    Renderer& renderer = h.runtime.renderer();
    const float ppu = renderer.outputPixelsPerUnit();
    auto picture = [](int w, int ht, auto&& pixel) {
        DecodedImage image;
        image.w = w;
        image.h = ht;
        image.rgba.resize(static_cast<std::size_t>(w) * ht * 4);
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x) {
                Color32 c = pixel(x, y);
                std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        return image;
    };
    // Larger than the view and opaque but for its last row; a disc opaque in its middle with a
    // soft edge; a bar with a transparent gap in each row.
    auto back = picture(1100, 820, [](int x, int y) {
        return Color32{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                       static_cast<std::uint8_t>(x + y),
                       static_cast<std::uint8_t>(y == 819 ? 128 : 255)};
    });
    auto disc = picture(120, 100, [](int x, int y) {
        float d = std::hypot(x - 60.f, y - 50.f) / 48.f;
        auto a = static_cast<std::uint8_t>(d < 0.8f ? 255 : d < 1 ? (1 - d) * 5 * 255 : 0);
        return Color32{200, static_cast<std::uint8_t>(x * 2), 50, a};
    });
    auto bar = picture(90, 70, [](int x, int y) {
        return Color32{20, 90, static_cast<std::uint8_t>(y * 3),
                       static_cast<std::uint8_t>(x > 30 && x < 40 ? 0 : 255)};
    });
    makePictureObject(h.engine, "Back", Sprite::fromImage(back, "back"), {0, 0, 0},
                      {1100 / ppu, 820 / ppu}, nullptr, 0, Color::white());
    auto& d = makePictureObject(h.engine, "Disc", Sprite::fromImage(disc, "disc"), {0.5f, 0.3f, 0},
                                {120 / ppu, 100 / ppu}, nullptr, 2, Color::white());
    // The bar in a colour: drawn from a tinted copy, whose opaque runs it covers with.
    makePictureObject(h.engine, "Bar", Sprite::fromImage(bar, "bar"), {0.9f, 0.5f, 0},
                      {90 / ppu, 70 / ppu}, nullptr, 1, Color::rgb(255, 200, 120));
    h.engine.step();
    renderer.build();
    renderer.render();
    SDL_Surface* target = renderer.targetSurface();
    ASSERT_TRUE(target);
    auto pixels = [&] {
        std::vector<std::uint32_t> out;
        for (int y = 0; y < target->h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(target->pixels) + y * target->pitch);
            out.insert(out.end(), row, row + target->w);
        }
        return out;
    };
    auto moves = [&](Vec3 scale, Vec3 turn) {
        SCOPED_TRACE(scale.x);
        SCOPED_TRACE(turn.z);
        d.setLocalScale(scale);
        d.setLocalRotation(turn);
        for (Vec3 to :
             {Vec3{0.6f, 0.3f, 0}, Vec3{0.65f, 0.45f, 0}, Vec3{-2, 1, 0}, Vec3{0.8f, 0.5f, 0}}) {
            d.setLocalPosition(to);
            ASSERT_TRUE(renderer.build());
            EXPECT_FALSE(renderer.renderChanges().empty()) << "only the changed areas are drawn";
            const auto changed = pixels();
            renderer.setTargetSurface(nullptr);  // SDL draws the whole frame
            renderer.render();
            renderer.setTargetSurface(target);
            const auto whole = pixels();
            std::size_t differ = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) differ += changed[i] != whole[i];
            EXPECT_EQ(differ, 0u) << "disc at " << to.x << "," << to.y;
        }
    };
    moves({1, 1, 1}, {});
    // Drawn from its scaled and its turned copies (the mascot's squash, a spin), which are
    // composed into a changed area as the pictures themselves are.
    moves({1.3f, 1.2f, 1}, {});
    moves({1.3f, 1.2f, 1}, {});
    moves({1, 1, 1}, {0, 0, 20});
    moves({1, 1, 1}, {0, 0, 20});
}

// Under an opaque cover over the whole screen (a full-screen ad) the game is not drawn at all (so
// its textures can go while the cover is up), and it is drawn again once the cover goes.
TEST_F(RenderTest, NothingBelowACoverIsDrawn) {
    square("Game", {0, 0, 0}, Color::rgb(255, 0, 0), 0);
    square("Ad", {2, 0, 0}, Color::rgb(0, 0, 255), 10, {1, 1});
    Renderer& renderer = h.runtime.renderer();
    EXPECT_EQ(at(0, 0), kRed);
    const std::size_t both = renderer.textureBytes();
    renderer.setCoverFrom(10);
    EXPECT_EQ(at(0, 0), kWhite);
    EXPECT_EQ(at(2, 0), kBlue);
    // With the first frame under the cover, not a second later: a video ad loads its decoders
    // meanwhile.
    EXPECT_LT(renderer.textureBytes(), both) << "the game's textures go at once";
    renderer.setCoverFrom(std::numeric_limits<int>::min());
    EXPECT_EQ(at(0, 0), kRed);
}

// What a scene drew goes with it once the next scene has been drawn a few times (its pictures,
// texts, turned copies and the fonts of its texts), however seldom a still screen builds; what
// both scenes draw stays.
TEST_F(RenderTest, AScenesTexturesGoWithItWhenTheNextHasBeenDrawn) {
    Renderer& renderer = h.runtime.renderer();
    const float ppu = renderer.outputPixelsPerUnit();
    auto shared = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="red"/></svg>)",
        "test/shared");
    ASSERT_TRUE(shared);
    const float gamePx = 97;  // a font size only the game uses
    h.engine.registerScene("Game", [&](Engine& e) {
        for (int i = 0; i < 3; ++i) {
            auto& board = e.createObject("Board" + std::to_string(i));
            board.setPosition({i - 1.f, 0, 0});
            board.add<SpriteRenderer>(Sprite::circle(), Vec2{(300 + i) / ppu, 200 / ppu});
        }
        auto& turned = e.createObject("Turned");
        turned.setLocalRotation({0, 0, 30});
        turned.add<SpriteRenderer>(shared, Vec2{80 / ppu, 80 / ppu});
        makeLabelObject(e, "Question", "How many apples?", {0, 2, 0}, gamePx / ppu, nullptr, 1,
                        Color::rgb(0, 0, 0));
    });
    auto menu = [&](Engine& e) {
        e.createObject("Logo").add<SpriteRenderer>(shared, Vec2{80 / ppu, 80 / ppu});
    };
    h.engine.registerScene("Menu", menu);
    h.engine.registerScene("FreshMenu", menu);
    h.engine.loadScene("Game");
    for (int i = 0; i < 40; ++i) renderer.build();
    const std::size_t inGame = renderer.textureBytes();
    std::weak_ptr<Font> gameFont =
        Resources::font(Resources::kDefaultFont, static_cast<int>(std::lround(gamePx)));
    ASSERT_FALSE(gameFont.expired());

    h.engine.loadScene("Menu");
    for (int i = 0; i < 10; ++i) renderer.build();
    const std::size_t afterGame = renderer.textureBytes();
    EXPECT_LT(afterGame, inGame / 10);
    EXPECT_TRUE(gameFont.expired()) << "the game's font is closed";
    EXPECT_EQ(at(0, 0), kRed) << "the picture both draw";

    renderer.clearCache();
    h.engine.loadScene("FreshMenu");
    for (int i = 0; i < 10; ++i) renderer.build();
    EXPECT_EQ(afterGame, renderer.textureBytes()) << "as much as a fresh menu";
}

// A few pixels of one colour stretched over the whole view (a full-screen ad's veil) tint it to
// its edges, from their own small texture.
TEST_F(RenderTest, AFlatPictureStretchedOverTheViewFillsItToItsEdges) {
    DecodedImage white;
    white.w = white.h = 4;
    white.rgba.assign(4 * 4 * 4, 255);
    Camera& cam = Camera::main();
    Vec2 lo = cam.viewMin(), hi = cam.viewMax();
    makeShapeObject(h.engine, "Veil", Sprite::fromImage(white, "veil"),
                    {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}, {hi.x - lo.x, hi.y - lo.y}, nullptr,
                    0, Color::rgb(0, 0, 255));
    h.engine.step();
    Renderer& renderer = h.runtime.renderer();
    for (auto [x, y] : {std::pair{0, 0},
                        {renderer.outputWidth() - 1, 0},
                        {renderer.outputWidth() / 2, renderer.outputHeight() / 2},
                        {0, renderer.outputHeight() - 1},
                        {renderer.outputWidth() - 1, renderer.outputHeight() - 1}})
        EXPECT_EQ(h.runtime.grabPixel(x, y), kBlue) << x << "," << y;
    EXPECT_LE(renderer.textureBytes(), 4u * 4 * 4);
}

// A flat picture tinted and faded (a panel's veil) is drawn as a fill of its colour: it blends
// over what is below it as a picture of those pixels does, each channel the veil's times its
// alpha plus what is below times the rest.
TEST_F(RenderTest, AFadedFlatPictureBlendsOverWhatIsBelowIt) {
    DecodedImage flat;
    flat.w = flat.h = 4;
    flat.rgba.assign(4 * 4 * 4, 255);
    square("Under", {0, 0, 0}, Color::rgb(200, 120, 40), 0, {4, 4});
    makeShapeObject(h.engine, "Veil", Sprite::fromImage(flat, "veil"), {0, 0, 0}, {6, 6}, nullptr,
                    1, Color{0.1f, 0.1f, 0.2f, 0.55f});
    const Color32 fill = at(0, 0), under{200, 120, 40, 255}, veil{26, 26, 51, 140};
    auto blend = [](int v, int d) { return (v * 140 + d * (255 - 140)) / 255.0; };
    EXPECT_NEAR(fill.r, blend(veil.r, under.r), 1);
    EXPECT_NEAR(fill.g, blend(veil.g, under.g), 1);
    EXPECT_NEAR(fill.b, blend(veil.b, under.b), 1);
}

// A live picture (a video's) keeps one texture whatever number of frames it shows: each new
// set of pixels goes into it, counts as a change, and shows, drawn 1:1 or scaled (no scaled copy
// of older pixels stays in use).
TEST_F(RenderTest, ALivePictureUpdatesItsOneTextureInPlace) {
    Renderer& renderer = h.runtime.renderer();
    const float ppu = renderer.outputPixelsPerUnit();
    auto live = Sprite::live(64, 32, "video");
    ASSERT_TRUE(live);
    auto& o = h.engine.createObject("Video");
    auto& r = o.add<SpriteRenderer>(live, Vec2{64 / ppu, 32 / ppu});
    auto frame = [](Color32 c) {
        DecodedImage image;
        image.w = 64;
        image.h = 32;
        for (int i = 0; i < 64 * 32; ++i) image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, 255});
        return image;
    };
    const std::size_t oneTexture = 64 * 32 * 4;
    for (Vec2 size : {Vec2{64 / ppu, 32 / ppu}, Vec2{200 / ppu, 100 / ppu}}) {
        SCOPED_TRACE(size.x * ppu);
        r.size = size;
        for (int i = 0; i < 30; ++i) {
            Color32 c = i % 2 ? kRed : kBlue;
            live->setPixels(frame(c));
            EXPECT_TRUE(renderer.build()) << "a new picture is a change";
            if (i % 10 == 9) {
                EXPECT_EQ(at(0, 0), c) << i;
                EXPECT_FALSE(renderer.build()) << "the same picture is not";
            }
        }
        EXPECT_LE(renderer.textureBytes(), oneTexture + static_cast<std::size_t>(200 * 100 * 4));
    }
    std::size_t pictures = renderer.textureBytes();
    for (int i = 0; i < 90; ++i) {
        live->setPixels(frame(i % 2 ? kRed : kBlue));
        renderer.build();
    }
    EXPECT_LE(renderer.textureBytes(), pictures) << "no texture per frame";
}

// Pictures in a window show a stand-in raster (a size step) until a size has been held, then
// the exact one. The stand-in must not stay alongside it once the exact one is drawn instead,
// and a size a pixel off a held one (a squash passing it) is drawn from the exact raster.
TEST_F(RenderTest, AStandInGoesSoonOnceTheExactRasterIsDrawn) {
    auto vector = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="red"/></svg>)",
        "test/square");
    ASSERT_TRUE(vector);
    Renderer& renderer = h.runtime.renderer();
    renderer.setExactAtOnce(false);
    float ppu = renderer.outputPixelsPerUnit();
    // 100 px has a stand-in of 104; at 112 px the stand-in is the exact size already.
    struct Case {
        int px, standIn;
    };
    for (auto [px, standInPx] : {Case{100, 104}, Case{112, 0}}) {
        SCOPED_TRACE(px);
        auto& o = h.engine.createObject("Picture");
        auto& r = o.add<SpriteRenderer>(vector, Vec2{px / ppu, px / ppu});
        renderer.build();
        EXPECT_GT(renderer.textureBytes(), 0u) << "the stand-in at once";
        for (int i = 0; i < 11; ++i) renderer.build();  // the size is held: the exact raster
        std::size_t exact = static_cast<std::size_t>(px) * px * 4;
        std::size_t standIn = static_cast<std::size_t>(standInPx) * standInPx * 4;
        EXPECT_EQ(renderer.textureBytes(), exact + standIn) << "no copy of the stand-in";
        for (int i = 0; i < 60; ++i) renderer.build();  // two seconds more
        EXPECT_EQ(renderer.textureBytes(), exact) << "the exact raster alone";
        r.size = {(px + 1.4f) / ppu, (px + 0.6f) / ppu};
        for (int i = 0; i < 3; ++i) renderer.build();
        EXPECT_EQ(renderer.textureBytes(), exact) << "no stand-in, no scaled copy";
        h.engine.destroy(o);
        h.engine.step();
        renderer.clearCache();
    }
}

TEST_F(RenderTest, APictureAskedBeyondTheRasterCapsIsNotDrawn) {
    // 20000 x 20000 pixels would be a 1.6 GB raster; a scale of 1e30 would overflow an int.
    auto& huge = square("Huge", {0, 0, 0}, Color::rgb(255, 0, 0), 0, {200, 200});
    auto& absurd = square("Absurd", {0, 0, 0}, Color::rgb(255, 0, 0), 0, {1e30f, 1e30f});
    auto vector = Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)",
        "test/vector");
    ASSERT_TRUE(vector);
    auto& big = h.engine.createObject("BigVector");
    big.add<SpriteRenderer>(vector, Vec2{300, 300});
    square("Small", {3, 2, 0}, Color::rgb(0, 0, 255));
    Log::Capture log;
    h.engine.step();
    h.engine.step();
    EXPECT_EQ(at(0, 0), kWhite);           // not drawn, as a missing picture
    EXPECT_EQ(at(3, 2), kBlue);            // the rest of the frame is
    EXPECT_EQ(log.count("not drawn"), 2);  // once per picture, not every frame
    huge.object().setActive(false);
    absurd.object().setActive(false);
    EXPECT_EQ(vector->rasterize(20000, 20000), nullptr);
    SDL_Surface* fine = vector->rasterize(20, 20);
    ASSERT_NE(fine, nullptr);
    SDL_FreeSurface(fine);
}

TEST(RuntimeCapsTest, AnAbsurdNaturalSizeKeepsItsAspectWithinInt) {
    for (const char* size : {R"(width="1e30" height="5e29")", R"(viewBox="0 0 4e12 2e12")"}) {
        auto s = Sprite::fromSvg(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + size +
                                     "><rect width=\"1\" height=\"1\"/></svg>",
                                 "test/absurd");
        ASSERT_TRUE(s) << size;
        EXPECT_EQ(s->naturalWidth(), 1000000) << size;
        EXPECT_EQ(s->naturalHeight(), 500000) << size;
    }
}

TEST(RuntimeCapsTest, AnOffscreenTargetOverTheCapsFallsBackWithAMessage) {
    Log::Capture log;
    media_test::Headless h(20000, 20000);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_EQ(log.count("over 8192 on a side"), 1);
    h.runtime.resize(9000, 9000);
    EXPECT_EQ(Screen::width(), 1024);
    h.runtime.resize(640, 480);
    EXPECT_EQ(Screen::width(), 640);
}

}  // namespace
