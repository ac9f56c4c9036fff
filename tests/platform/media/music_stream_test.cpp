#include "platform/media/music_stream.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/assets.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_device.h"
#include "platform/media/media_test_support.h"
#include "platform/media/music_cache.h"
#include "platform/media/resources.h"
#include "support/wav_file.h"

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
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(i % 30000 + 1);
        samples.insert(samples.end(), {v, static_cast<std::int16_t>(-v)});
    }
    testing_support::writeWav(file, 44100, 2, samples);
}

// The music as the device mixes it (SDL's disk driver, at several times a real device's pace),
// from `seconds` in, over `rounds` times round the loop; the left samples (each frame's right
// one is checked to be its negative). Empty when there is no disk driver.
std::vector<std::int16_t> heardFromDisk(const fs::path& dir, double seconds, double rounds,
                                        int frames, float volume = 1.f) {
    const fs::path output = dir / "device.raw";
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
            EXPECT_TRUE(clip && clip->isLong());
            EXPECT_EQ(clip ? clip->pcmBytes() : 1u, 0u);
            EXPECT_TRUE(MusicStream::play(clip, seconds, true, volume));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (fs::file_size(output) < static_cast<std::uintmax_t>(frames * 4 * rounds) &&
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
    std::ifstream in(output, std::ios::binary);
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        heard.push_back(frame[0]);
        if (frame[1] != -frame[0]) {
            ADD_FAILURE() << "frame " << heard.size() << " is not the file's";
            break;
        }
    }
    in.close();
    fs::remove(output);
    return heard;
}

// Silence until the hook, then sample after sample of the numbered file from `start` on,
// round and round, at least `rounds` times.
void expectTheLoop(std::vector<std::int16_t> heard, int start, int frames, double rounds,
                   int volume = SDL_MIX_MAXVOLUME) {
    // The device may mix a buffer of silence between the stop and its close (the file's
    // samples are never 0).
    while (!heard.empty() && heard.back() == 0) heard.pop_back();
    std::size_t at = 0;
    while (at < heard.size() && heard[at] == 0) ++at;
    ASSERT_LT(at, heard.size());
    const std::size_t played = heard.size() - at;
    ASSERT_GE(played, static_cast<std::size_t>(frames * rounds)) << "round often enough";
    int frame = start;
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = at; i < heard.size(); ++i, frame = (frame + 1) % frames)
        if (heard[i] != (frame % 30000 + 1) * volume / SDL_MIX_MAXVOLUME && wrong++ == 0)
            first = i - at;
    EXPECT_EQ(wrong, 0u) << "first off at frame " << first << " of what was heard";
}

// The loop heard is the file's samples from where game time says, round and round with no
// sample lost, doubled or late, though only a second and a half of it is ever held ahead:
// decoded while its cached copy is made (and taken over from it at the same sample), read
// back from that copy (not written again), and decoded all along where no copy can be kept
// (there at half volume: each sample as SDL would mix it onto silence).
TEST(MusicStreamTest, TheLoopHeardIsTheFileRoundAndRoundWithNoGap) {
    const fs::path dir = fs::temp_directory_path() / ("lp-music-" + std::to_string(::getpid()));
    fs::create_directories(dir / "audio");
    const int frames = 44100 * 17 / 2;  // 8.5 s: long enough to be music
    writeNumbered(dir / "audio/theme.wav", frames);
    std::ofstream(dir / "not-a-folder") << "x";
    struct Case {
        const char* what;
        fs::path cache;
        bool kept;  // a cached copy is there after
        int volume;
    } cases[] = {
        {"decoded while its copy is made", dir / "cache", true, SDL_MIX_MAXVOLUME},
        {"read back from its copy", dir / "cache", true, SDL_MIX_MAXVOLUME},
        {"decoded where no copy can be kept", dir / "not-a-folder" / "cache", false,
         SDL_MIX_MAXVOLUME / 2},
    };
    fs::path kept;
    std::uintmax_t keptInode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicCache::setFolder(c.cache);
        auto heard =
            heardFromDisk(dir, 6.0, 2.2, frames, static_cast<float>(c.volume) / SDL_MIX_MAXVOLUME);
        if (heard.empty()) {
            MusicCache::setFolder({});
            fs::remove_all(dir);
            GTEST_SKIP() << "no disk audio driver";
        }
        expectTheLoop(heard, 6 * 44100, frames, 2, c.volume);
        const fs::path file = MusicCache::fileFor(dir / "audio/theme.wav");
        struct stat st {};
        const bool there = ::stat(file.c_str(), &st) == 0;
        EXPECT_EQ(there, c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(st.st_size, frames * 4 + 32);
        if (kept.empty()) {
            kept = file;
            keptInode = st.st_ino;
        } else {
            EXPECT_EQ(file, kept);
            EXPECT_EQ(st.st_ino, keptInode) << "written again";
        }
    }
    MusicCache::setFolder({});
    fs::remove_all(dir);
}

// A cached copy that is not whole (cut short, from another build, not one at all) is refused
// and removed, and the music is decoded into a good one again; a changed source gets a copy
// of its own and the old one goes.
TEST(MusicCacheTest, AnUnsoundOrStaleCopyIsDecodedAgain) {
    const fs::path dir =
        fs::temp_directory_path() / ("lp-musiccache-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "theme.wav";
    const int frames = 44100 / 2;
    writeNumbered(source, frames);
    MusicCache::setFolder(dir / "cache");
    auto readsBack = [&] {
        auto cache = MusicCache::open(source);
        if (!cache) return false;
        std::vector<std::int16_t> all(static_cast<std::size_t>(frames) * 2);
        if (cache->frames() != frames || cache->read(0, all.data(), frames) != frames) return false;
        for (int i = 0; i < frames; ++i)
            if (all[static_cast<std::size_t>(i) * 2] != i % 30000 + 1) return false;
        return cache->read(frames, all.data(), 1) == 0;
    };
    // Given up half way (the music stopped): nothing is left, and it is made at the next try.
    int pieces = 0;
    EXPECT_FALSE(MusicCache::build(source, [&] { return pieces++ < 1; }));
    EXPECT_TRUE(fs::is_empty(dir / "cache"));
    ASSERT_TRUE(MusicCache::build(source));
    const fs::path file = MusicCache::fileFor(source);
    ASSERT_TRUE(readsBack());

    struct Case {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"cut short", [&] { fs::resize_file(file, fs::file_size(file) - 100); }},
        {"one frame short", [&] { fs::resize_file(file, fs::file_size(file) - 4); }},
        {"another format",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(fs::file_size(file)) - 8);
             f.put('\x11');  // the rate
         }},
        {"not one at all", [&] { std::ofstream(file, std::ios::trunc) << "abc"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        EXPECT_FALSE(MusicCache::open(source));
        EXPECT_FALSE(fs::exists(file)) << "a damaged copy stays";
        EXPECT_TRUE(MusicCache::build(source));
        EXPECT_TRUE(readsBack());
    }

    writeNumbered(source, frames - 1);  // the asset changed
    const fs::path changed = MusicCache::fileFor(source);
    EXPECT_NE(changed, file);
    EXPECT_FALSE(MusicCache::open(source));
    EXPECT_TRUE(MusicCache::build(source));
    EXPECT_TRUE(fs::exists(changed));
    EXPECT_FALSE(fs::exists(file)) << "the copy of the old contents stays";
    MusicCache::setFolder({});
    fs::remove_all(dir);
}

}  // namespace
