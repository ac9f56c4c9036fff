#include "platform/media/music_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/core/assets.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_device.h"
#include "platform/media/media_test_support.h"
#include "platform/media/resources.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(MusicStreamTest, GameTimeBecomesAFrameOfTheClip) {
    constexpr std::int64_t kTwoSeconds = 2 * 44100;
    struct Case {
        double seconds;
        bool loop;
        std::int64_t expected;
    } cases[] = {
        {0, false, 0},
        {1.5, false, 66150},
        {2.5, true, 22050},       // a loop comes round again
        {3, false, kTwoSeconds},  // once: at the end, nothing left
        {-1, true, 0},
        {1.0 / 44100 / 2, false, 0},  // within the first frame
        {1.0 / 44100 * 1.5, false, 1},
    };
    for (auto& c : cases)
        EXPECT_EQ(MusicStream::frameAt(c.seconds, c.loop, kTwoSeconds, 44100), c.expected)
            << c.seconds << (c.loop ? " looping" : "");
}

// A stereo WAV in the device's format whose every frame says where it is (left: its index
// modulo 30000, plus one so no sample is silence; right: the same, negative).
void writeNumbered(const fs::path& file, int frames) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(i % 30000 + 1);
        const auto w = static_cast<std::int16_t>(-v);
        out.write(reinterpret_cast<const char*>(&v), 2);
        out.write(reinterpret_cast<const char*>(&w), 2);
    }
}

// The music as the device mixes it (SDL's disk driver, at several times a real device's pace):
// the loop is the file's samples from where game time says, round and round with no sample
// lost, doubled or late, though only a second and a half of it is ever decoded ahead.
TEST(MusicStreamTest, TheLoopHeardIsTheFileRoundAndRoundWithNoGap) {
    const fs::path dir = fs::temp_directory_path() / ("lp-music-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    const fs::path output = dir / "device.raw";
    const int frames = 44100 * 17 / 2;  // 8.5 s: long enough to be music
    writeNumbered(dir / "audio/theme.wav", frames);
    const fs::path savedRoot = Assets::root();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "4", 1);  // a 23 ms buffer every 4 ms
    Assets::setRoot(dir);
    Resources::clear();
    {
        media_test::Headless h;
        if (AudioDevice::openPlayback()) {
            auto clip = Resources::clip("audio/theme");
            ASSERT_TRUE(clip && clip->isLong());
            EXPECT_EQ(clip->pcmBytes(), 0u);
            ASSERT_TRUE(MusicStream::play(clip, 6.0, true, 1.f));
            // Over twice round, at the driver's pace.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (fs::file_size(output) < static_cast<std::uintmax_t>(frames) * 4 * 11 / 5 &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            MusicStream::stop();
        }
        AudioDevice::close();
    }
    ::unsetenv("SDL_DISKAUDIODELAY");
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    Assets::setRoot(savedRoot);
    Resources::clear();

    std::vector<std::int16_t> heard;
    {
        std::ifstream in(output, std::ios::binary);
        std::int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
            heard.push_back(frame[0]);
            ASSERT_EQ(frame[1], -frame[0]) << "frame " << heard.size();
        }
    }
    fs::remove_all(dir);
    if (heard.empty()) GTEST_SKIP() << "no disk audio driver";
    // The device may mix a buffer of silence between the stop and its close (the file's
    // samples are never 0).
    while (!heard.empty() && heard.back() == 0) heard.pop_back();
    // Silence until the hook, then sample after sample of the file from 6 s in.
    std::size_t at = 0;
    while (at < heard.size() && heard[at] == 0) ++at;
    ASSERT_LT(at, heard.size());
    const std::size_t played = heard.size() - at;
    ASSERT_GE(played, static_cast<std::size_t>(frames) * 2) << "round twice at least";
    int frame = 6 * 44100;
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = at; i < heard.size(); ++i, frame = (frame + 1) % frames)
        if (heard[i] != frame % 30000 + 1 && wrong++ == 0) first = i - at;
    EXPECT_EQ(wrong, 0u) << "first off at frame " << first << " of what was heard";
}

}  // namespace
