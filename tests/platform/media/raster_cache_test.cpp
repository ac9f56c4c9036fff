/*
 * Checks that rasters written to the disk cache come back pixel for pixel, that damaged or
 * outdated files are not used, and that stores from several threads do not disturb each other. The
 * fixture writes a small SVG into a folder of its own, loads it as a sprite and points the cache,
 * whose folder is state shared by the whole process, at a subfolder. Tests then rasterise the
 * sprite, store the result, and ask has() or load() with the same size and silhouette flag. The
 * last test leaves the cache aside and looks at rasterisation itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/media/raster_cache.h"
#include "platform/media/sprite.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct RasterCacheTest : ::testing::Test {
    RasterCacheTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("lp-raster-cache-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "box.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
               R"(<rect width="40" height="20" fill="#f00"/></svg>)";
        sprite = Sprite::fromFile(dir / "box.svg", "images/box");
        // The subfolder is not made here, yet the tests list it after storing: the cache has to
        // create it.
        RasterCache::setFolder(dir / "cache");
    }
    ~RasterCacheTest() override {
        // The setting outlives the fixture, so it is cleared before the directory goes; later
        // tests in this process would otherwise inherit a path that no longer exists.
        RasterCache::setFolder({});
        fs::remove_all(dir);
    }
    // A raster in the format the cache keeps.
    SDL_Surface* raster(int w, int h) {
        // Two surfaces are made here: the first is freed once converted, the second belongs to the
        // caller.
        SDL_Surface* rgba = sprite->rasterize(w, h);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rgba);
        return argb;
    }
    fs::path dir;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(RasterCacheTest, KeepsRastersPerSizeAndIgnoresDamagedFiles) {
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->cacheKey().empty());
    EXPECT_FALSE(RasterCache::has(*sprite, 80, 40, false));
    SDL_Surface* made = raster(80, 40);
    RasterCache::store(*sprite, 80, 40, false, made);
    EXPECT_TRUE(RasterCache::has(*sprite, 80, 40, false));
    EXPECT_FALSE(RasterCache::has(*sprite, 80, 40, true)) << "the silhouette is another raster";
    EXPECT_FALSE(RasterCache::has(*sprite, 82, 41, false));

    SDL_Surface* back = RasterCache::load(*sprite, 80, 40, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 80);
    EXPECT_EQ(back->h, 40);
    // Row by row, because the two surfaces may pad their rows differently; 80 * 4 = 320 bytes are
    // the visible part.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(std::memcmp(static_cast<char*>(back->pixels) + y * back->pitch,
                              static_cast<char*>(made->pixels) + y * made->pitch, 80 * 4),
                  0);
    SDL_FreeSurface(back);
    SDL_FreeSurface(made);

    // One flipped byte in the pixels: the file is not used, and it is gone.
    fs::path file = fs::directory_iterator(dir / "cache")->path();
    {
        // Opening with in and out together does not truncate, so only the byte ten from the end
        // changes. The closing scope writes it out before load() reads the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-10, std::ios::end);
        f.put('\x5a');
    }
    EXPECT_EQ(RasterCache::load(*sprite, 80, 40, false), nullptr);
    EXPECT_FALSE(RasterCache::has(*sprite, 80, 40, false));

    // A truncated file neither.
    made = raster(80, 40);
    RasterCache::store(*sprite, 80, 40, false, made);
    SDL_FreeSurface(made);
    // The path found earlier is used again, which relies on store() giving the same sprite, size
    // and flag the same file name.
    fs::resize_file(file, fs::file_size(file) / 2);
    EXPECT_EQ(RasterCache::load(*sprite, 80, 40, false), nullptr);
}

TEST_F(RasterCacheTest, AChangedFileIsANewPicture) {
    SDL_Surface* made = raster(40, 20);
    RasterCache::store(*sprite, 40, 20, false, made);
    SDL_FreeSurface(made);
    // Path and name stay the same, so only the rewritten file can make the keys differ. The
    // temporary stream closes at the end of the statement, before the file is loaded again.
    std::ofstream(dir / "box.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
           R"(<rect width="40" height="20" fill="#00f"/><!-- blue now --></svg>)";
    auto changed = Sprite::fromFile(dir / "box.svg", "images/box");
    EXPECT_NE(changed->cacheKey(), sprite->cacheKey());
    EXPECT_FALSE(RasterCache::has(*changed, 40, 20, false));
}

// Rasters are made on worker threads, and so are their files: several at once, each whole, no
// temporary left. Where the folder cannot be written, the failure is logged from the worker
// (a line each, not torn) and the cache stops trying.
TEST_F(RasterCacheTest, WorkersStoreAtOnceAndAnUnwritableFolderStopsTheTries) {
    constexpr int kWorkers = 6;
    std::vector<SDL_Surface*> made;
    // One size per worker, 20 x 10 up to 25 x 15, so no two of them write the same entry.
    for (int i = 0; i < kWorkers; ++i) made.push_back(raster(20 + i, 10 + i));
    auto storeAll = [&] {
        std::vector<std::thread> workers;
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back(
                [&, i] { RasterCache::store(*sprite, 20 + i, 10 + i, false, made[i]); });
        // Joining here keeps what the workers hold by reference alive; i is copied because the
        // loop moves on while they run.
        for (auto& w : workers) w.join();
    };
    Log::Capture log;
    storeAll();
    for (int i = 0; i < kWorkers; ++i) {
        SDL_Surface* back = RasterCache::load(*sprite, 20 + i, 10 + i, false);
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(back->w, 20 + i);
        SDL_FreeSurface(back);
    }
    int files = 0;
    for (auto& entry : fs::directory_iterator(dir / "cache")) {
        EXPECT_EQ(entry.path().extension(), ".rgba") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, kWorkers);
    EXPECT_EQ(log.count("warning: "), 0);

    // A folder below a plain file can never be made.
    std::ofstream(dir / "plain") << "x";
    RasterCache::setFolder(dir / "plain" / "cache");
    storeAll();
    // Several workers can be inside store() when the first write fails, so one to six warnings are
    // all right.
    const int warned = log.count("warning: could not write");
    EXPECT_GE(warned, 1);
    EXPECT_LE(warned, kWorkers);
    EXPECT_EQ(log.count("warning: "), warned);
    storeAll();
    EXPECT_EQ(log.count("warning: "), warned) << "no more tries after a failed write";
    for (SDL_Surface* s : made) SDL_FreeSurface(s);
}

TEST(SpriteRaster, ADifferentAspectIsStretchedToFill) {
    auto sprite =
        Sprite::fromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                        R"(<rect width="40" height="20" fill="#f00"/></svg>)");
    ASSERT_TRUE(sprite);
    // Fitted inside 30 x 60, the picture would be 30 x 15; filling scales the width by 0.75 and
    // the height by 3.
    SDL_Surface* s = sprite->rasterize(30, 60);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 30);
    EXPECT_EQ(s->h, 60);
    // Filled to the corners, not fitted inside with empty bands.
    auto alphaAt = [&](int x, int y) {
        // Alpha is read as the fourth byte in memory, so this depends on the byte order
        // rasterize() returns.
        return static_cast<std::uint8_t*>(s->pixels)[y * s->pitch + 4 * x + 3];
    };
    EXPECT_EQ(alphaAt(1, 1), 255);
    EXPECT_EQ(alphaAt(28, 58), 255);
    SDL_FreeSurface(s);
}

}  // namespace
