// A full-screen ad by keys: its close control and its own grown-up check are reached like any
// control, Escape closes the check and then the ad, and nothing opens without a year.
#include <gtest/gtest.h>

#include <string>

#include "ad_sdk_fixture.h"
#include "platform/ads/ad_system.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/media/input.h"
#include "platform/media/key_focus.h"

namespace {

using namespace platform;
using namespace ad_sdk_test;

std::string names() {
    std::string s;
    for (auto* o : KeyFocus::current()->controls()) s += (s.empty() ? "" : " ") + o->name();
    return s;
}

TEST_F(AdSdkTest, AFullScreenAdItsCloseAndItsGrownUpCheckWorkByKeys) {
    servePictureAd("general", "interstitial");
    InterstitialAd ad("ca-app-pub-0000000000000000/0000000002");
    int loaded = 0;
    ad.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
    ad.loadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(until([&] { return loaded > 0; }));
    ASSERT_TRUE(ad.show());
    h->engine.advance(4);  // past the ad's floor: its close control is up
    ASSERT_TRUE(active("AdClose"));
    auto key = [&](Key k) {
        Input::injectKey(k);
        frames(2);
    };
    // Only the ad can be reached while it is up.
    EXPECT_EQ(names(), "AdClose AdPicture");

    // The picture asks a grown-up first; Escape closes the question, not the ad.
    key(Key::Tab);
    while (KeyFocus::current()->focused()->name() != "AdPicture") key(Key::Tab);
    key(Key::Enter);
    ASSERT_TRUE(active("AdGrownUpsPanel"));
    EXPECT_NE(names().find("AdGrownUpsClose"), std::string::npos) << names();
    EXPECT_EQ(names().find("AdClose "), std::string::npos) << "the check covers the ad";
    key(Key::Escape);
    EXPECT_FALSE(active("AdGrownUpsPanel"));
    EXPECT_TRUE(AdLayer::fullScreenShown());
    EXPECT_EQ(log.count("open "), 0);

    key(Key::Escape);
    EXPECT_FALSE(AdLayer::fullScreenShown());
    EXPECT_EQ(log.count("ad closed general interstitial"), 1);
}

}  // namespace
