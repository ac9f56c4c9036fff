// The children's network's video ads: the house video plays with sound and closes, ends by
// itself without its close control, and fails to load without the video library.
#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"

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

    KidsVideoAd::play(3);
    EXPECT_EQ(events.count(KidsAdEvent::adShown),
              0);  // reported at the next frame, not inside play
    frames(1);
    EXPECT_EQ(events.count(KidsAdEvent::adShown), 1);
    EXPECT_TRUE(log.contains("ad shown kids video"));
    EXPECT_TRUE(active("AdLabel"));  // "Test ad"
    auto* sound = Engine::get().find("AdFullScreen")->get<AudioSource>();
    EXPECT_TRUE(sound->isPlaying());
    auto* picture = Engine::get().find("AdPicture")->get<Image>();
    auto first = picture->sprite;
    ASSERT_NE(first, nullptr);
    h->engine.advance(1);
    EXPECT_NE(picture->sprite, first);  // the pictures move on
    EXPECT_FALSE(active("AdClose"));    // 5 s before it can be closed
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
}

TEST_F(AdSdkTest, WithoutItsCloseButtonAVideoClosesItselfAtTheEnd) {
    Settings::set("ads.kids.server", "asset://ads/kids");
    KidsEvents events;
    KidsVideoAd::disableCloseButton();
    KidsVideoAd::setCallback(events.callback());
    KidsVideoAd::load(3);
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adLoaded); }));
    KidsVideoAd::play(3);
    h->engine.advance(5.5);
    EXPECT_FALSE(active("AdClose"));
    h->engine.advance(1.5);
    frames(1);
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 1);
    EXPECT_EQ(events.count(KidsAdEvent::adClosed), 1);
    EXPECT_FALSE(AdLayer::fullScreenShown());
}

TEST_F(AdSdkTest, VideoWithoutTheVideoLibraryFailsToLoad) {
    Settings::set("ads.kids.server", "asset://ads/kids");
    FfmpegLibrary::useNameForTesting("libnot-ffmpeg.so.0");
    KidsEvents events;
    KidsVideoAd::setCallback(events.callback());
    KidsVideoAd::load(3);
    bool done = until([&] { return !events.got.empty(); });
    FfmpegLibrary::useNameForTesting("");
    ASSERT_TRUE(done);
    EXPECT_EQ(events.got[0].second, KidsAdEvent::adFailedToLoad);
    EXPECT_TRUE(log.contains("video library unavailable"));
}
