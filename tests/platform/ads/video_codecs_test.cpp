// What a video ad file may hold, checked from its headers before FFmpeg decodes a picture: the
// codecs of the documented set only (VP8, VP9, H.264; Vorbis, Opus, AAC, MP3), each picture
// stream with a size its headers state, within the cap. The clips are made here with the
// ffmpeg tool, small and short, in the codecs a hostile server might send.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/ads/video_clip.h"
#include "platform/media/media_test_support.h"
#include "platform/media/pcm_stream.h"
#include "platform/services/temp_folder.h"
#include "support/command_output.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class VideoCodecs : public ::testing::Test {
  protected:
    // A one-second 320 x 240 clip with a tone, encoded with the given ffmpeg output options.
    std::vector<std::uint8_t> clip(const std::string& name, const std::string& options) {
        fs::path file = folder.path() / name;
        CommandOutput run = runCommand(
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=10 "
            "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 " +
            options + " " + file.string() + " 2>&1");
        EXPECT_EQ(run.exitCode, 0) << name;
        std::ifstream in(file, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    }
    // Prepares the clip as a show would; "" when it is ready to play, else why not.
    std::string prepare(std::vector<std::uint8_t> bytes) {
        std::string why;
        auto video = VideoClip::open(std::move(bytes), &why);
        if (!video) return why;
        for (int i = 0; i < 100000; ++i) {
            auto step = video->prepare(&why);
            if (step == VideoClip::Step::Ready) return "";
            if (step == VideoClip::Step::Failed) return why;
            h.engine.step();
        }
        return "never ready";
    }

    media_test::Headless h;
    testing_support::TempFolder folder;
};

TEST_F(VideoCodecs, OnlyTheDocumentedCodecsPlay) {
    struct Case {
        const char* file;
        const char* options;
        const char* refusal;  // "" plays
    } cases[] = {
        {"vp8.webm", "-c:v libvpx -c:a libvorbis", ""},
        {"vp9.webm", "-c:v libvpx-vp9 -deadline realtime -c:a libopus", ""},
        {"h264.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac", ""},
        {"hevc.mkv", "-c:v libx265 -x265-params log-level=none -c:a libvorbis", "video codec"},
        {"av1.mkv", "-c:v libaom-av1 -cpu-used 8 -c:a libopus", "video codec"},
        {"mjpeg.mkv", "-c:v mjpeg -c:a libvorbis", "video codec"},
        {"ffv1.mkv", "-c:v ffv1 -c:a libvorbis", "video codec"},
        {"png.mkv", "-c:v png -c:a libvorbis", "video codec"},
        {"prores.mov", "-c:v prores_ks -c:a aac", "video codec"},
        {"flac.mkv", "-c:v libvpx -c:a flac", "sound codec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why = prepare(clip(c.file, c.options));
        if (!*c.refusal) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
}

// The size comes from the container's headers: a file whose headers claim a huge picture, or
// none at all, is refused before its pictures (which decode to 320 x 240 here) are looked at.
TEST_F(VideoCodecs, TheSizeIsReadFromTheHeadersBeforeAnythingDecodes) {
    const auto good = clip("sized.webm", "-c:v libvpx -c:a libvorbis");
    // Matroska's PixelWidth (0xB0, here two bytes) and PixelHeight (0xBA, one byte).
    const std::vector<std::uint8_t> sizes = {0xB0, 0x82, 0x01, 0x40, 0xBA, 0x81, 0xF0};
    auto at = std::search(good.begin(), good.end(), sizes.begin(), sizes.end());
    ASSERT_NE(at, good.end()) << "no 320 x 240 track header";
    const auto offset = at - good.begin();
    auto wide = good;
    wide[offset + 2] = 0x3E;  // 16000
    wide[offset + 3] = 0x80;
    auto unsized = good;
    unsized[offset] = 0xEC;  // void elements: the track states no size at all
    unsized[offset + 4] = 0xEC;

    EXPECT_EQ(prepare(good), "");
    EXPECT_EQ(prepare(wide), "video too large: 16000 x 240");
    EXPECT_EQ(prepare(unsized), "video without a picture size");
}

// The sound is decoded while it plays, on a worker, never more than a second ahead of what has
// been heard: the whole track comes through the stream (its length, the tone), in the pieces
// an audio callback takes, and a reader that stops leaves the producer waiting, not running
// ahead. Closing the stream ends the worker.
TEST_F(VideoCodecs, TheSoundStreamsABoundedWayAhead) {
    std::string why;
    auto video =
        VideoClip::open(clip("tone.webm", "-c:v libvpx -deadline realtime -c:a libvorbis"), &why);
    ASSERT_TRUE(video) << why;
    while (video->prepare(&why) == VideoClip::Step::Working) h.engine.step();
    ASSERT_TRUE(video->hasSound()) << why;
    EXPECT_NEAR(video->duration(), 1, 0.1);
    auto stream = video->startSound();
    ASSERT_TRUE(stream);
    EXPECT_FALSE(video->startSound()) << "once per clip";

    const auto ahead =
        static_cast<std::size_t>(VideoClip::kSoundAheadSeconds * VideoClip::kSoundRate);
    std::vector<std::int16_t> piece(1024 * 2);
    std::size_t frames = 0, loud = 0;
    for (int wait = 0; !stream->drained() && wait < 5000;) {
        EXPECT_LE(stream->available(), ahead);
        std::size_t got = stream->read(piece.data(), 1024);
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++wait;
            continue;
        }
        for (std::size_t i = 0; i < got * 2; ++i) loud += std::abs(piece[i]) > 1000;
        frames += got;
    }
    EXPECT_TRUE(stream->drained());
    EXPECT_NEAR(static_cast<double>(frames) / VideoClip::kSoundRate, 1.0, 0.05);
    EXPECT_GT(loud, frames / 2) << "the tone, not silence";

    // A reader that stops: the producer waits with its ring full.
    auto again = VideoClip::open(
        clip("long.webm", "-t 3 -c:v libvpx -deadline realtime -c:a libvorbis"), &why);
    ASSERT_TRUE(again);
    while (again->prepare(&why) == VideoClip::Step::Working) h.engine.step();
    auto held = again->startSound();
    ASSERT_TRUE(held);
    for (int i = 0; i < 1000 && held->room() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(held->room(), 0u) << "a second ahead, then it waits";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(held->available(), ahead);
    EXPECT_FALSE(held->drained());
    held->close();
    again.reset();  // joins the worker
}

}  // namespace
