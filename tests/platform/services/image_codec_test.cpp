#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <iterator>

#include "platform/services/image_codec.h"
#include "platform/services/image_surface.h"

using namespace platform;

namespace {

std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(LP_TEST_FIXTURES) + "/services/" + name, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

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
    EXPECT_EQ(pixel(*image, 2, 0)[3], 0);
}

TEST(ImageCodecTest, DecodesJpegOpaque) {
    auto image = ImageCodec::decode(fixture("tiny.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 2);
    auto p = pixel(*image, 2, 1);
    EXPECT_LT(p[0], 20);
    EXPECT_NEAR(p[1], 200, 10);
    EXPECT_LT(p[2], 20);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageCodecTest, EncodedPngDecodesToTheSamePixels) {
    DecodedImage image;
    image.w = 5;
    image.h = 3;
    for (int i = 0; i < image.w * image.h; ++i)
        for (int c = 0; c < 4; ++c)
            image.rgba.push_back(static_cast<std::uint8_t>(i * 17 + c * 50));
    auto png = ImageCodec::encodePng(image);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = ImageCodec::decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, 5);
    EXPECT_EQ(back->h, 3);
    EXPECT_EQ(back->rgba, image.rgba);

    EXPECT_TRUE(ImageCodec::encodePng(DecodedImage{}).empty());
}

TEST(ImageCodecTest, NonPicturesAreRefusedWithAReason) {
    auto png = fixture("tiny.png");
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + 40);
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
    SDL_Surface* s = ImageSurface::create(*image);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(static_cast<const std::uint8_t*>(s->pixels)[4 + 2], 255);  // blue of pixel 1
    SDL_FreeSurface(s);
    EXPECT_EQ(ImageSurface::create(DecodedImage{}), nullptr);
}

}  // namespace
