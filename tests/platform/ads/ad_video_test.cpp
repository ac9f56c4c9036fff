// The children's network's video ads: a load only checks the file's container and never
// needs FFmpeg; the house video gets ready behind a plain veil when shown, plays with sound and
// closes, ends by itself without its close control; a file that does not play, or a missing
// video library, is a failed show and nothing of it stays on the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "ad_sdk_fixture.h"
#include "platform/ads/video_clip.h"
#include "platform/media/renderer.h"

using namespace platform;
using namespace ad_sdk_test;

TEST_F(AdSdkTest, HouseVideoPlaysWithSoundEndsAndCloses) {
    Settings::set("ads.kids.server", "asset://ads/kids");
    KidsEvents events;
    KidsVideoAd::enableTestMode();
    KidsVideoAd::setOrientationLandscape();
    KidsVideoAd::enableCloseButton();
    KidsVideoAd::setCallback(events.callback());
    KidsVideoAd::load(3);
    ASSERT_TRUE(until([&] { return !events.got.empty(); }));
    ASSERT_EQ(events.got[0].second, KidsAdEvent::adLoaded) << log.lines().back();
    EXPECT_TRUE(log.contains("ad request kids video asset://ads/kids/video.xml"));
    EXPECT_EQ(FfmpegLibrary::holds(), 0);

    // The veil alone while the video gets ready: no picture, no label, no close control.
    KidsVideoAd::play(3);
    frames(2);
    EXPECT_TRUE(AdLayer::fullScreenShown());
    EXPECT_FALSE(active("AdPicture"));
    EXPECT_FALSE(active("AdLabel"));
    EXPECT_FALSE(active("AdClose"));
    EXPECT_EQ(events.count(KidsAdEvent::adShown), 0);
    EXPECT_FALSE(log.contains("ad shown kids video"));
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adShown); }, 60));
    EXPECT_TRUE(log.contains("ad shown kids video"));
    EXPECT_TRUE(active("AdPicture"));
    EXPECT_TRUE(active("AdLabel"));  // "Test ad"
    auto* sound = Engine::get().find("AdFullScreen")->get<AudioSource>();
    EXPECT_TRUE(sound->isPlaying());
    auto* picture = Engine::get().find("AdPicture")->get<Image>();
    auto first = picture->sprite;
    ASSERT_NE(first, nullptr);
    // The pictures move on in one picture and one texture: a second of video drawn frame by
    // frame holds no more texture memory than its first frame did.
    Renderer& renderer = h->runtime.renderer();
    h->runtime.grabFrame();
    const std::size_t textures = renderer.textureBytes();
    const std::uint64_t shown = first->frame();
    for (int i = 0; i < 30; ++i) {
        h->engine.step();
        h->runtime.grabFrame();
    }
    EXPECT_EQ(picture->sprite, first);
    EXPECT_GT(first->frame(), shown + 10);
    EXPECT_LE(renderer.textureBytes(), textures);
    // The sound is streamed while it plays: nothing of it is written to the disk.
    for (const auto& file : std::filesystem::recursive_directory_iterator(data.path()))
        EXPECT_NE(file.path().extension(), ".wav") << file.path().filename();
    EXPECT_FALSE(active("AdClose"));  // 5 s before it can be closed
    h->engine.advance(4.2);
    EXPECT_TRUE(active("AdClose"));
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 0);
    h->engine.advance(1.5);
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 1);
    EXPECT_TRUE(AdLayer::fullScreenShown());  // the child closes it
    tap("AdClose");
    EXPECT_EQ(events.count(KidsAdEvent::adClosed), 1);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(log.contains("ad closed kids video"));
    EXPECT_EQ(FfmpegLibrary::holds(), 0);  // released with the video
}

TEST_F(AdSdkTest, WithoutItsCloseButtonAVideoClosesItselfAtTheEnd) {
    Settings::set("ads.kids.server", "asset://ads/kids");
    KidsEvents events;
    KidsVideoAd::disableCloseButton();
    KidsVideoAd::setCallback(events.callback());
    KidsVideoAd::load(3);
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adLoaded); }));
    KidsVideoAd::play(3);
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adShown); }, 60));
    h->engine.advance(5.5);
    EXPECT_FALSE(active("AdClose"));
    h->engine.advance(1.5);
    frames(1);
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 1);
    EXPECT_EQ(events.count(KidsAdEvent::adClosed), 1);
    EXPECT_FALSE(AdLayer::fullScreenShown());
}

// Loaded, a file that begins as a WebM file but does not decode, or a video with no video
// library to decode it, fails when shown: the veil goes, the SDK reports a failed show, and
// the next video plays as usual. So too when it fails on its worker (a wall clock).
TEST_F(AdSdkTest, AVideoThatDoesNotPlayIsAFailedShow) {
    const std::string cut = houseVideo().substr(0, 700);  // the container's header, no more
    struct Case {
        const char* what;
        bool noLibrary, wallClock;
    } cases[] = {{"cut short", false, false},
                 {"no video library", true, false},
                 {"cut short, on the worker", false, true},
                 {"no video library, on the worker", true, true}};
    for (const auto& [what, noLibrary, wallClock] : cases) {
        SCOPED_TRACE(what);
        fresh();
        ads.serve("/kids/video.xml", {200, vast("v.webm"), "text/xml"});
        ads.serve("/kids/v.webm", {200, noLibrary ? houseVideo() : cut, "video/webm"});
        log.clear();
        // The load never needs the library.
        if (noLibrary) FfmpegLibrary::useNameForTesting("libnot-ffmpeg.so.0");
        KidsEvents events;
        KidsVideoAd::setCallback(events.callback());
        KidsVideoAd::load(3);
        ASSERT_TRUE(until([&] { return !events.got.empty(); }));
        ASSERT_EQ(events.got[0].second, KidsAdEvent::adLoaded);

        h->engine.setWallClock(wallClock);
        KidsVideoAd::play(3);
        auto failedToShow = [&] { return events.saw(KidsAdEvent::adFailedToShow); };
        bool failed = wallClock ? untilOnWallClock(failedToShow) : until(failedToShow, 60);
        h->engine.setWallClock(false);
        FfmpegLibrary::useNameForTesting("");
        ASSERT_TRUE(failed);
        EXPECT_FALSE(events.saw(KidsAdEvent::adShown));
        EXPECT_FALSE(AdLayer::fullScreenShown());
        EXPECT_FALSE(log.contains("ad shown kids video"));
        EXPECT_TRUE(log.contains(noLibrary ? "ad video cannot be shown: video library unavailable"
                                           : "ad video cannot be shown"));
        EXPECT_EQ(FfmpegLibrary::holds(), 0);

        // The creative that failed is not fetched again this run; another one plays.
        ads.serve("/kids/v.webm", {200, houseVideo(), "video/webm"});
        KidsVideoAd::load(3);
        ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adFailedToLoad); }, 600));
        EXPECT_TRUE(log.contains("ad creative did not show earlier in this run"));
        EXPECT_TRUE(log.contains("ad kids/video waits"));
        ads.serve("/kids/video.xml", {200, vast("w.webm"), "text/xml"});
        ads.serve("/kids/w.webm", {200, houseVideo(), "video/webm"});
        KidsVideoAd::load(3);
        // After the pauses of a failed show and a failed load.
        ASSERT_TRUE(until([&] { return events.count(KidsAdEvent::adLoaded) == 2; }, 600));
        KidsVideoAd::play(3);
        EXPECT_TRUE(until([&] { return events.saw(KidsAdEvent::adShown); }, 60));
    }
}

// On a wall clock the video is opened and decoded on a worker: the frames go on meanwhile, the
// pictures move on in the one picture, and closing the ad, while it plays or while it is still
// getting ready, ends the workers there and then (FFmpeg is let go with them).
TEST_F(AdSdkTest, OnAWallClockAVideoDecodesOnItsWorkerAndStopsWithItsAd) {
    Settings::set("ads.kids.server", "asset://ads/kids");
    for (bool whilePlaying : {true, false}) {
        SCOPED_TRACE(whilePlaying ? "closed while it plays" : "closed while it gets ready");
        fresh();
        Settings::set("ads.kids.server", "asset://ads/kids");
        KidsEvents events;
        KidsVideoAd::enableCloseButton();
        KidsVideoAd::setCallback(events.callback());
        KidsVideoAd::load(3);
        ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adLoaded); }));
        h->engine.setWallClock(true);
        KidsVideoAd::play(3);
        frames(1);
        ASSERT_TRUE(AdLayer::fullScreenShown());
        if (whilePlaying) {
            ASSERT_TRUE(untilOnWallClock([&] { return events.saw(KidsAdEvent::adShown); }));
            auto picture = Engine::get().find("AdPicture")->get<Image>()->sprite;
            ASSERT_NE(picture, nullptr);
            const std::uint64_t first = picture->frame();
            untilOnWallClock([&] { return picture->frame() > first + 5; });
            EXPECT_GT(picture->frame(), first + 5) << "the worker's pictures are shown";
            EXPECT_GT(FfmpegLibrary::holds(), 0);
        }
        EXPECT_TRUE(AdLayer::closeFullScreen());
        EXPECT_EQ(FfmpegLibrary::holds(), 0) << "the workers have ended";
        EXPECT_FALSE(AdLayer::fullScreenShown());
        frames(2);
        EXPECT_EQ(events.count(whilePlaying ? KidsAdEvent::adClosed : KidsAdEvent::adFailedToShow),
                  1);
        h->engine.setWallClock(false);
    }
}

// What a load checks of a video file, with no decoder: its container's signature.
TEST(VideoClipCheck, OnlyWebmAndMp4SignaturesPass) {
    auto bytes = [](std::initializer_list<int> head, size_t size) {
        std::vector<std::uint8_t> b(size, 0);
        size_t i = 0;
        for (int v : head) b[i++] = static_cast<std::uint8_t>(v);
        return b;
    };
    const int f = 'f', t = 't', y = 'y', p = 'p';
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        bool ok;
    } cases[] = {
        {"WebM", bytes({0x1a, 0x45, 0xdf, 0xa3, 0x9f}, 64), true},
        {"MP4", bytes({0, 0, 0, 0x20, f, t, y, p, 'i', 's', 'o', 'm'}, 64), true},
        {"empty", {}, false},
        {"EBML cut", bytes({0x1a, 0x45, 0xdf}, 3), false},
        {"text", bytes({'<', 'h', 't', 'm', 'l', '>'}, 64), false},
        {"ftyp too small", bytes({0, 0, 0, 8, f, t, y, p}, 64), false},
        {"ftyp past the end", bytes({0, 0, 0, 0x80, f, t, y, p}, 64), false},
        {"ftyp 64-bit size", bytes({0, 0, 0, 1, f, t, y, p}, 64), false},
        {"ftyp over 4 KiB", bytes({0, 0, 0x20, 0, f, t, y, p}, 10000), false},
        {"ftyp not at 4", bytes({f, t, y, p, 0, 0, 0, 0x20}, 64), false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(VideoClip::looksLikeVideo(c.file, &why), c.ok) << c.what;
        EXPECT_EQ(VideoClip::open(c.file, &why) != nullptr, c.ok) << c.what;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    EXPECT_EQ(FfmpegLibrary::holds(), 0);
}
