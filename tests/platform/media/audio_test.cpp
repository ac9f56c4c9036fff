/*
 * Loads clips from silent WAV files written to a temporary folder and checks their length, their
 * memory and how sources play them. The fixture points Assets at that folder, and Resources loads
 * and caches clips from there; both are static, so the root is put back and the cache emptied
 * after each test. Playback is measured in game time: a test steps the engine and compares the
 * frames passed with the length of the clip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_test_support.h"
#include "platform/media/mixer_library.h"
#include "platform/media/resources.h"
#include "support/wav_file.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A 16-bit PCM WAV of silence with an exact number of frames.
void writeWav(const fs::path& file, int rate, int channels, int frames) {
    // One sample for each channel of each frame; the vector starts out as zeros, which is silence.
    testing_support::writeWav(file, rate, channels,
                              std::vector<std::int16_t>(static_cast<size_t>(frames * channels)));
}

struct AudioTest : ::testing::Test {
    // The old root is read here, before the body replaces it.
    AudioTest() : saved(Assets::root()) {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("lp-audio-test-" + std::to_string(::getpid()));
        fs::create_directories(dir / "audio");
        writeWav(dir / "audio/fifth.wav", 22050, 1, 4410);    // 0.2 s
        writeWav(dir / "audio/second.wav", 44100, 2, 44100);  // 1 s
        writeWav(dir / "audio/quarter.wav", 8000, 1, 2000);   // 0.25 s
        writeWav(dir / "audio/long.wav", 8000, 1, 72000);     // 9 s: music
        Assets::setRoot(dir);
        Resources::clear();
    }
    ~AudioTest() override {
        Assets::setRoot(saved);
        Resources::clear();
        fs::remove_all(dir);
    }
    media_test::Headless h;
    fs::path saved, dir;
};

TEST_F(AudioTest, ClipLengthIsExact) {
    struct Case {
        const char* path;
        double seconds;
    } cases[] = {{"audio/fifth", 0.2}, {"audio/second", 1.0}, {"audio/quarter", 0.25}};
    for (auto& c : cases) {
        auto clip = Resources::clip(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->path(), c.path);
        EXPECT_NEAR(clip->length(), c.seconds, 0.002) << c.path;
    }
}

// Music is read for its length only: it is decoded while it plays (MusicStream), so a long clip
// never holds its PCM.
TEST_F(AudioTest, ALongClipHoldsNoPcm) {
    auto clip = Resources::clip("audio/long");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->isLong());
    EXPECT_NEAR(clip->length(), 9.0, 0.002);
    EXPECT_EQ(clip->chunk(), nullptr);
    EXPECT_EQ(clip->pcmBytes(), 0u);
    EXPECT_FALSE(Resources::clip("audio/second")->isLong());
}

// The PCM of clips nobody holds goes beyond a budget, the last played kept; it comes back, the
// same length, when the clip plays again. At the device's 44.1 kHz stereo: 1 s is 176400
// bytes, 0.25 s 44100, 0.2 s 35280.
TEST_F(AudioTest, IdleClipsLetTheirPcmGoBeyondABudget) {
    // Holding this pointer through the trim is what marks the clip as in use; the two clips below
    // are dropped as soon as their PCM is loaded.
    auto held = Resources::clip("audio/second");
    ASSERT_TRUE(held->chunk());
    // The order matters: fifth comes last, so it is the one kept.
    for (const char* path : {"audio/quarter", "audio/fifth"})
        ASSERT_TRUE(Resources::clip(path)->chunk()) << path;
    // The idle clips take 44100 + 35280 = 79380 bytes. Letting quarter go leaves 35280, within the
    // 40000.
    Resources::trimClips(40000);
    EXPECT_EQ(held->pcmBytes(), 176400u) << "held by a source";
    EXPECT_EQ(Resources::clip("audio/fifth")->pcmBytes(), 35280u) << "played last";
    auto quarter = Resources::clip("audio/quarter");
    // Read before chunk() is called, since that call loads the PCM again.
    EXPECT_EQ(quarter->pcmBytes(), 0u);
    EXPECT_NEAR(quarter->length(), 0.25, 0.002);
    ASSERT_TRUE(quarter->chunk());
    EXPECT_EQ(quarter->pcmBytes(), 44100u);
}

TEST_F(AudioTest, WithoutTheSoundLibraryClipsAreSilent) {
    Log::Capture log;
    MixerLibrary::useNameForTesting("liblp-no-such-library.so.0");
    auto clip = Resources::clip("audio/second");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length(), 0);
    EXPECT_EQ(clip->chunk(), nullptr);
    auto& source = h.engine.createObject("Voice").add<AudioSource>(clip);
    source.play();
    h.engine.step();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Resources::clip("audio/fifth")->length(), 0);
    // One warning in all, though two clips were asked for and a source was played.
    EXPECT_EQ(log.count("warning: sound library unavailable"), 1);
    MixerLibrary::useNameForTesting("");

    Resources::clear();  // the real library again
    EXPECT_NEAR(Resources::clip("audio/second")->length(), 1.0, 0.002);
}

TEST_F(AudioTest, SourceFollowsTheGameClock) {
    // Play and stop lines are traced only while this is on. It is a static switch, so the test
    // turns it off at its end.
    Log::setTracing(true);
    Log::Capture capture;
    auto& o = h.engine.createObject("Voice");
    auto& source = o.add<AudioSource>(Resources::clip("audio/fifth"));
    auto& other = h.engine.createObject("Music").add<AudioSource>(Resources::clip("audio/second"));
    EXPECT_FALSE(source.isPlaying());
    source.play();
    other.play();
    EXPECT_TRUE(capture.contains("audio play Voice audio/fifth"));
    // 0.2 s at 30 frames a second: still playing after 5 frames, over on the 6th.
    h.engine.step(5);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 5 / 30.0, 1e-6);
    h.engine.step(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(other.isPlaying()) << "sources never cut each other off";

    // A new clip and play() restarts from the beginning.
    source.clip = Resources::clip("audio/second");
    source.play();
    h.engine.step(15);
    // 15 + 20 frames is more than the 30 of this 1 s clip, so it is still playing below only
    // because this call started it over.
    source.play();
    h.engine.step(20);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    source.stop();
    // The count covers the whole test so far: the clip that ran out on its 6th frame logged no
    // stop either.
    EXPECT_EQ(capture.count("audio stop Voice"), 1) << "stop is traced only when it was playing";

    source.loop = true;
    source.clip = Resources::clip("audio/fifth");
    source.play();
    // 3.3 s, more than 16 times round the 0.2 s clip; time() stays within one round.
    h.engine.step(100);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_LT(source.time(), 0.2);
    o.setActive(false);
    EXPECT_FALSE(source.isPlaying()) << "disabling stops it";
    Log::setTracing(false);
}

TEST_F(AudioTest, PlayOnEnablePlaysEachTimeItIsEnabled) {
    auto& o = h.engine.createObject("Music");
    // Inactive while the source is added and set up, so that the flag is already set when the
    // object is first enabled.
    o.setActive(false);
    auto& source = o.add<AudioSource>(Resources::clip("audio/second"));
    source.playOnEnable = true;
    EXPECT_FALSE(source.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    // 1.33 s, past the end of the clip, so the next enable has to start it again.
    h.engine.step(40);
    EXPECT_FALSE(source.isPlaying());
    o.setActive(false);
    o.setActive(true);
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
