/*
 * Feeds small PNG and JPEG files, whole or altered in memory, to the picture codec and checks the
 * pixels, sizes and refusal reasons that come back. The helpers at the top load a fixture or patch
 * a few of its bytes, and the tables of cases pair such bytes with limits and an expected outcome.
 * The tests go from plain decoding, through declared sizes, caps and damaged files, to shrinking.
 * The default caps come from the process-wide settings, so the test that changes them resets them
 * at both ends.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

#include "platform/services/image_codec.h"
#include "platform/services/image_surface.h"
#include "platform/services/settings.h"

using namespace platform;

namespace {

// Reads a whole file from the fixture folder as raw bytes. A file that cannot be opened gives an
// empty vector rather than an error.
std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(LP_TEST_FIXTURES) + "/services/" + name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

// Copies the four RGBA bytes of one pixel out of the row-by-row buffer. In a picture 3 wide, pixel
// (2, 1) starts at (1 * 3 + 2) * 4 = 20. There is no range check, so x and y must lie inside the
// picture.
std::vector<std::uint8_t> pixel(const DecodedImage& image, int x, int y) {
    auto at = image.rgba.begin() + (y * image.w + x) * 4;
    return std::vector<std::uint8_t>(at, at + 4);
}

TEST(ImageCodecTest, DecodesPngWithTransparency) {
    auto image = ImageCodec::decode(fixture("tiny.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 1);
    ASSERT_EQ(image->rgba.size(), 12u);
    EXPECT_EQ(pixel(*image, 0, 0), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(*image, 1, 0), (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // Only alpha counts here: the colour stored under a fully transparent pixel does not show.
    EXPECT_EQ(pixel(*image, 2, 0)[3], 0);
}

TEST(ImageCodecTest, DecodesJpegOpaque) {
    auto image = ImageCodec::decode(fixture("tiny.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 2);
    auto p = pixel(*image, 2, 1);
    // JPEG is lossy, so the colours get a tolerance. Alpha is compared exactly because the format
    // has none and the decoder must fill in 255.
    EXPECT_LT(p[0], 20);
    EXPECT_NEAR(p[1], 200, 10);
    EXPECT_LT(p[2], 20);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageCodecTest, EncodedPngDecodesToTheSamePixels) {
    DecodedImage image;
    image.w = 5;
    image.h = 3;
    // Gives neighbouring pixels and channels different values, alpha included, so that swapped
    // channels or lost transparency would show. The sum passes 255 and wraps: the last byte is 14
    // * 17 + 3 * 50 = 388, stored as 132.
    for (int i = 0; i < image.w * image.h; ++i)
        for (int c = 0; c < 4; ++c)
            image.rgba.push_back(static_cast<std::uint8_t>(i * 17 + c * 50));
    auto png = ImageCodec::encodePng(image);
    ASSERT_GT(png.size(), 8u);
    // A PNG starts with an eight-byte signature whose second to fourth bytes spell "PNG".
    EXPECT_EQ(png[1], 'P');
    auto back = ImageCodec::decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, 5);
    EXPECT_EQ(back->h, 3);
    // PNG is lossless, so the round trip is compared byte for byte, without a tolerance.
    EXPECT_EQ(back->rgba, image.rgba);

    // A picture without a size has nothing to encode; the answer is an empty vector.
    EXPECT_TRUE(ImageCodec::encodePng(DecodedImage{}).empty());
}

TEST(ImageCodecTest, NonPicturesAreRefusedWithAReason) {
    auto png = fixture("tiny.png");
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes keep a valid header and
    // stop 7 bytes into the next chunk.
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
    // SDL_image can read SVG, but the codec takes PNG and JPEG, so well-formed SVG text must be
    // refused too.
    std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
    std::vector<std::uint8_t> svg(svgText.begin(), svgText.end());
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'{', '}'}, cut, svg}) {
        std::string error;
        EXPECT_FALSE(ImageCodec::decode(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageCodecTest, SurfaceHoldsTheSamePixels) {
    auto image = ImageCodec::decode(fixture("tiny.png"));
    ASSERT_TRUE(image);
    // The surface belongs to the caller, who frees it with SDL_FreeSurface.
    SDL_Surface* s = ImageSurface::create(*image);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 3);
    // RGBA32 names the order of the bytes in memory, R first on either endianness, which is what
    // lets the next check index the pixels as bytes.
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(static_cast<const std::uint8_t*>(s->pixels)[4 + 2], 255);  // blue of pixel 1
    SDL_FreeSurface(s);
    // An empty picture gives a null surface, not one of size zero.
    EXPECT_EQ(ImageSurface::create(DecodedImage{}), nullptr);
}

// The fixtures with the size their header declares changed: nothing after the header is
// touched, so only a check made before decoding can refuse them cheaply.
std::vector<std::uint8_t> pngDeclaring(std::uint32_t w, std::uint32_t h) {
    // Width and height sit at offsets 16 and 20, after the signature (8), the chunk length (4) and
    // the chunk type (4). Both are big-endian: 16000 is 0x3E80 and becomes 0, 0, 0x3E, 0x80. The
    // header's CRC is not recomputed, so the size has to be judged before the CRC for a refusal to
    // be about the size.
    auto png = fixture("tiny.png");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    return png;
}

std::vector<std::uint8_t> jpegDeclaring(std::uint16_t w, std::uint16_t h) {
    auto jpg = fixture("tiny.jpg");
    // Starts after the two-byte start marker and looks for FF C0, the baseline frame header. Two
    // length bytes and one precision byte follow the marker, then the height at +5 and the width
    // at +7, height first. The bound keeps i + 8 inside the file; without a match the bytes come
    // back unchanged.
    for (std::size_t i = 2; i + 8 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = static_cast<std::uint8_t>(h >> 8);
            jpg[i + 6] = static_cast<std::uint8_t>(h);
            jpg[i + 7] = static_cast<std::uint8_t>(w >> 8);
            jpg[i + 8] = static_cast<std::uint8_t>(w);
            break;
        }
    return jpg;
}

TEST(ImageCodecTest, DeclaredSizeComesFromTheHeader) {
    auto png = ImageCodec::declaredSize(fixture("tiny.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 3);
    EXPECT_EQ(png->h, 1);
    auto jpg = ImageCodec::declaredSize(fixture("tiny.jpg"));
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->w, 3);
    EXPECT_EQ(jpg->h, 2);
    // declaredSize() takes no limits: it reports 16000 x 12000, or 192 million pixels, and leaves
    // it to the caller to judge.
    auto big = ImageCodec::declaredSize(jpegDeclaring(16000, 12000));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->w, 16000);
    EXPECT_EQ(big->h, 12000);

    auto tinyPng = fixture("tiny.png");
    auto tinyJpg = fixture("tiny.jpg");
    // 20 bytes hold the PNG's width (16 to 19) but stop just before its height.
    const std::vector<std::uint8_t> cutPng(tinyPng.begin(), tinyPng.begin() + 20);
    const std::vector<std::uint8_t> cutJpg(tinyJpg.begin(), tinyJpg.begin() + 100);
    // Besides the cut files, a side of zero is refused in either format, and so is a GIF
    // signature.
    for (const auto& bytes : {cutPng, cutJpg, pngDeclaring(0, 5), jpegDeclaring(4, 0),
                              std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}}) {
        std::string error;
        EXPECT_FALSE(ImageCodec::declaredSize(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageCodecTest, PicturesOverTheCapsAreRefusedBeforeDecoding) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        const char* reason;  // empty: decodes
    };
    // Each of these sets one cap just low enough to be hit alone: tiny.png has 3 pixels against 2,
    // tiny.jpg is 3 wide against 2, and tiny.png is longer than 50 bytes.
    ImageLimits tight;
    tight.maxPixels = 2;
    ImageLimits fewBytes;
    fewBytes.maxBytes = 50;
    ImageLimits narrow;
    narrow.maxSide = 2;
    // A side of 0x7fffffff is the largest PNG allows, so it is merely too large. 0x80000000 is one
    // more and no longer fits a signed 32-bit int, hence its different reason.
    const Case cases[] = {
        {fixture("tiny.png"), ImageLimits{}, ""},
        {fixture("tiny.jpg"), ImageLimits{}, ""},
        {fixture("tiny.png"), tight, "picture too large: 3 x 1 pixels"},
        {fixture("tiny.jpg"), narrow, "picture too large: 3 x 2 pixels"},
        {fixture("tiny.png"), fewBytes, "picture file too large"},
        // 16000 x 16000 would ask for 1 GB; an absurd side would overflow a product in int.
        {pngDeclaring(16000, 16000), ImageLimits{}, "picture too large: 16000 x 16000"},
        {pngDeclaring(0x7fffffff, 0x7fffffff), ImageLimits{}, "picture too large"},
        {jpegDeclaring(16000, 16000), ImageLimits{}, "picture too large: 16000 x 16000"},
        {pngDeclaring(0x80000000u, 1), ImageLimits{}, "impossible size"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto image = ImageCodec::decode(c.bytes, c.limits, &error);
        if (!*c.reason) {
            EXPECT_TRUE(image) << error;
        } else {
            EXPECT_FALSE(image) << c.reason;
            // Looks for the reason inside the message, so the message may say more than the table
            // does.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// tiny.png with `count` empty chunks of an unknown, skippable type before its IEND.
std::vector<std::uint8_t> pngWithExtraChunks(int count) {
    auto png = fixture("tiny.png");
    // A chunk is a length, a type, data and a CRC, four bytes each but for the data; with no data
    // that makes 12 bytes. The lower-case first letter of the type marks it as one a reader may
    // skip.
    const std::uint8_t chunk[] = {0, 0, 0, 0, 'z', 'z', 'Z', 'z', 0, 0, 0, 0};
    std::vector<std::uint8_t> extra;
    for (int i = 0; i < count; ++i) extra.insert(extra.end(), std::begin(chunk), std::end(chunk));
    // IEND has no data, so it is exactly the last 12 bytes, and inserting in front of them keeps
    // it last.
    png.insert(png.end() - 12, extra.begin(), extra.end());
    return png;
}

TEST(ImageCodecTest, APngWhoseChunksRunPastTheEndIsRefusedAtOnce) {
    // Found by the fuzzer: 263 bytes with "IEND" inside a chunk's data and a last chunk longer
    // than the file; libpng then read nothing forever.
    auto endless = fixture("endless-chunks.png");
    auto longLast = fixture("tiny.png");
    // Chunk lengths are big-endian, so offset 3 is the lowest byte of the length and turns 0 into
    // 40.
    longLast[longLast.size() - 12 + 3] = 40;  // IEND claims 40 bytes that are not there
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* reason;  // empty: decodes
    };
    // The two counts lie on either side of the chunk cap: ten extra chunks must pass, while 2000
    // add just 24,000 bytes, so it is their number and not the file size that is refused.
    const Case cases[] = {
        {endless, "cut short"},
        {longLast, "cut short"},
        {pngWithExtraChunks(10), ""},
        {pngWithExtraChunks(2000), "too many chunks"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto image = ImageCodec::decode(c.bytes, ImageLimits{}, &error);
        if (!*c.reason) {
            EXPECT_TRUE(image) << error;
        } else {
            EXPECT_FALSE(image) << c.reason;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(ImageCodecTest, TheDownloadCapsAreSettings) {
    // Settings are shared by the whole process; without a reset here and at the end, values would
    // leak between tests.
    Settings::reset();
    EXPECT_EQ(ImageLimits::forDownloads().maxPixels, 4096 * 4096);
    EXPECT_EQ(ImageLimits::forDownloads().maxBytes, 8u * 1024 * 1024);
    EXPECT_TRUE(ImageCodec::decode(fixture("tiny.png")));
    // tiny.png has 3 pixels. Called without limits, decode() takes the caps from the settings at
    // that moment, so the same bytes that passed above now fail.
    Settings::set("images.maxPixels", "2");
    std::string error;
    EXPECT_FALSE(ImageCodec::decode(fixture("tiny.png"), &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    Settings::set("images.maxPixels", "-1");  // out of range: the default again
    EXPECT_EQ(ImageLimits::forDownloads().maxPixels, 4096 * 4096);
    Settings::reset();
}

}  // namespace

// check() refuses what decode() would, without the pixels: cut or damaged files (a PNG's chunk
// CRCs), and sizes over the limits; it gives the declared size of what passes.
TEST(ImageCodecTest, CheckTellsDamagedFilesWithoutDecoding) {
    auto png = fixture("tiny.png");
    auto flipped = png;
    // Flips a single bit and leaves the length and chunk layout intact, so the structure still
    // looks whole.
    flipped[170] ^= 0x40;  // inside the pixel data (IDAT): its CRC tells
    std::vector<std::uint8_t> cut(png.begin(), png.end() - 12);  // no IEND
    auto cutJpeg = fixture("tiny.jpg");
    // The last two bytes of a JPEG are its end marker.
    cutJpeg.resize(cutJpeg.size() - 2);
    ImageLimits small;
    small.maxPixels = 2;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ImageLimits limits;
        bool ok;
    };
    std::vector<Case> cases = {
        {"whole PNG", png, {}, true},
        {"JPEG", fixture("tiny.jpg"), {}, true},
        {"a flipped bit", flipped, {}, false},
        {"cut short", cut, {}, false},
        {"JPEG without its end", cutJpeg, {}, false},
        {"over the pixel cap", png, small, false},
        {"no picture", {'{', '}'}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto size = ImageCodec::check(c.bytes, c.limits, &why);
        // check() and decode() run on the same bytes and limits and must agree, so that a file
        // passed by the one is not refused by the other. The reason must be empty exactly when the
        // file passes.
        EXPECT_EQ(size.has_value(), c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok);
        EXPECT_EQ(ImageCodec::decode(c.bytes, c.limits).has_value(), c.ok);
    }
    auto size = ImageCodec::check(png, {});
    ASSERT_TRUE(size);
    EXPECT_EQ(size->w, 3);
    EXPECT_EQ(size->h, 1);
}

// A noisy JPEG made here, as a server's picture would be.
static std::vector<std::uint8_t> noiseJpeg(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    std::uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so the noise is the same in each run. The
    // unsigned arithmetic wraps by definition, and the bits from 16 up are used because the lowest
    // ones repeat after a short period.
    for (int i = 0; i < s->pitch * h; ++i)
        p[i] = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    std::string file = ::testing::TempDir() + "noise.jpg";
    // EXPECT rather than ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_EQ(IMG_SaveJPG(s, file.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

// A server that closes mid-body without a length leaves a JPEG that libjpeg still fills with
// grey rows: only a picture with its end is a picture.
TEST(ImageCodecTest, OnlyWholePicturesDecode) {
    auto jpeg = noiseJpeg(64, 64);
    // Noise compresses badly, so the file is long enough for a cut in half to land in the pixel
    // data and not in the headers.
    ASSERT_GT(jpeg.size(), 2000u);
    auto png = fixture("tiny.png");
    // Takes the bytes by value, so the whole picture stays intact for the other cases.
    auto cut = [](std::vector<std::uint8_t> b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    auto padded = jpeg;
    padded.insert(padded.end(), 16, 0);  // bytes after the end marker are harmless
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"whole jpeg", jpeg, true},
        {"jpeg with padding", padded, true},
        {"jpeg cut in half", cut(jpeg, jpeg.size() / 2), false},
        {"jpeg without its end marker", cut(jpeg, jpeg.size() - 2), false},
        {"png without IEND", cut(png, png.size() - 12), false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto image = ImageCodec::decode(c.bytes, ImageLimits{}, &error);
        EXPECT_EQ(image.has_value(), c.decodes) << c.name << ": " << error;
        if (!c.decodes) {
            // Both formats must give this exact message, unlike the partial matches in the tests
            // above.
            EXPECT_EQ(error, "picture is cut short") << c.name;
        }
    }
}

TEST(ImageCodecTest, ShrinkToFitKeepsTheShapeAndAveragesThePixels) {
    // Makes an opaque picture whose pixels alternate between white and black. With an even width
    // each row starts white, so the stripes stand upright.
    auto solid = [](int w, int h) {
        DecodedImage image;
        image.w = w;
        image.h = h;
        image.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            bool white = (i / 4) % 2 == 0;  // stripes one pixel wide
            for (int c = 0; c < 3; ++c) image.rgba[i + c] = white ? 255 : 0;
            image.rgba[i + 3] = 255;
        }
        return image;
    };
    // The smaller of the two ratios sets the scale: 400 x 100 into 100 x 100 shrinks by 4 to 100 x
    // 25, and 4096 x 4096 into 300 x 200 follows the height to 200 x 200. A side never drops to
    // zero: 1 x 1000 shrinks by 100, yet keeps a width of 1.
    struct Case {
        int w, h, maxW, maxH;
        int outW, outH;
    } cases[] = {
        {40, 10, 100, 100, 40, 10},  // fits: unchanged
        {400, 100, 100, 100, 100, 25}, {100, 400, 100, 100, 25, 100},
        {1, 1000, 10, 10, 1, 10},      {4096, 4096, 300, 200, 200, 200},
    };
    for (const auto& c : cases) {
        auto out = ImageCodec::shrinkToFit(solid(c.w, c.h), c.maxW, c.maxH);
        EXPECT_EQ(out.w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.h, c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(out.rgba.size(), static_cast<size_t>(out.w) * out.h * 4);
    }
    // Black and white stripes average to grey, not to one of them.
    auto grey = ImageCodec::shrinkToFit(solid(400, 100), 100, 100);
    // Each result pixel covers 4 x 4 source pixels, 8 white and 8 black, so the mean is 127.5.
    // Picking a single source pixel would give 0 or 255.
    EXPECT_NEAR(grey.rgba[0], 128, 2);
    EXPECT_EQ(grey.rgba[3], 255);
}
