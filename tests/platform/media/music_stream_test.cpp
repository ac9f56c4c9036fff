#include "platform/media/music_stream.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

// 8 stereo frames of 16-bit samples, each sample its own value.
std::vector<std::int16_t> ramp() {
    std::vector<std::int16_t> v(16);
    for (int i = 0; i < 16; ++i) v[i] = static_cast<std::int16_t>(100 * (i + 1));
    return v;
}

TEST(MusicStreamTest, TheCallbackWrapsALoopAndStopsAClipPlayedOnce) {
    auto pcm = ramp();
    struct Case {
        const char* what;
        bool loop;
        std::uint32_t at;
        std::vector<std::int16_t> expected;  // 4 frames mixed into silence
        std::uint32_t atAfter;
        bool done;
    } cases[] = {
        {"from the start", false, 0, {100, 200, 300, 400, 500, 600, 700, 800}, 16, false},
        {"a loop wraps", true, 24, {1300, 1400, 1500, 1600, 100, 200, 300, 400}, 8, false},
        {"once runs out into silence", false, 24, {1300, 1400, 1500, 1600, 0, 0, 0, 0}, 32, true},
    };
    for (auto& c : cases) {
        MusicStream::Cursor cursor;
        cursor.data = reinterpret_cast<const std::uint8_t*>(pcm.data());
        cursor.length = 32;
        cursor.at = c.at;
        cursor.loop = c.loop;
        std::vector<std::int16_t> out(8, 0);
        MusicStream::mixInto(cursor, reinterpret_cast<std::uint8_t*>(out.data()), 16, AUDIO_S16SYS,
                             SDL_MIX_MAXVOLUME);
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(cursor.at, c.atAfter) << c.what;
        EXPECT_EQ(cursor.done, c.done) << c.what;
    }
    // Nothing to play ends at once instead of spinning in the audio thread.
    MusicStream::Cursor empty;
    empty.data = reinterpret_cast<const std::uint8_t*>(pcm.data());
    empty.loop = true;
    std::vector<std::int16_t> out(8, 0);
    MusicStream::mixInto(empty, reinterpret_cast<std::uint8_t*>(out.data()), 16, AUDIO_S16SYS,
                         SDL_MIX_MAXVOLUME);
    EXPECT_TRUE(empty.done);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
}

TEST(MusicStreamTest, GameTimeBecomesAWholeFrameOffsetInTheClip) {
    constexpr std::uint32_t kFrame = 4;  // 16-bit stereo
    constexpr std::uint32_t kTwoSeconds = 2 * 44100 * kFrame;
    struct Case {
        double seconds;
        bool loop;
        std::uint32_t expected;
    } cases[] = {
        {0, false, 0},
        {1.5, false, 66150 * kFrame},
        {2.5, true, 22050 * kFrame},  // a loop comes round again
        {3, false, kTwoSeconds},      // once: at the end, nothing left
        {-1, true, 0},
        {1.0 / 44100 / 2, false, 0},  // within the first frame
        {1.0 / 44100 * 1.5, false, kFrame},
    };
    for (auto& c : cases)
        EXPECT_EQ(MusicStream::offsetOf(c.seconds, c.loop, kTwoSeconds, kFrame, 44100), c.expected)
            << c.seconds << (c.loop ? " looping" : "");
}

}  // namespace
