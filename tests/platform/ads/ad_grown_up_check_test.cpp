// A tapped ad opens its address only after a grown-up's year, through the ad SDKs' own check.
#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"

using namespace platform;
using namespace ad_sdk_test;

TEST_F(AdSdkTest, ATappedAdOpensOnlyAfterAGrownUpsYear) {
    Settings::set("gate.oldestYear", "1920");
    Settings::set("gate.validYear", "2000");
    servePictureAd("kids", "banner");
    KidsBannerAd banner;
    KidsEvents events;
    banner.setCallback(events.callback());
    banner.load(9);
    ASSERT_TRUE(until([&] { return !events.got.empty(); }));
    ASSERT_EQ(events.got[0].second, KidsAdEvent::adLoaded);
    banner.load(9);  // already loaded: said so, a frame later
    EXPECT_EQ(events.got.size(), 1u);
    frames(1);
    EXPECT_EQ(events.got.back().second, KidsAdEvent::adAlreadyLoaded);
    banner.play();
    frames(1);
    EXPECT_EQ(events.got.back().second, KidsAdEvent::adShown);

    auto field = [] { return Engine::get().find("AdGrownUpsYear")->get<InputField>(); };
    // "19845" stays five digits (no cap cuts it to a year that passes).
    for (const char* wrong : {"2020", "12", "abcd", "", "19801", "19845"}) {
        tap("AdBannerPicture");
        ASSERT_TRUE(active("AdGrownUps")) << wrong;
        field()->insertText(wrong);
        field()->submit();
        frames(1);
        EXPECT_FALSE(active("AdGrownUps"));
    }
    // Closing the question opens nothing either, and neither does a right year typed but
    // never confirmed: as at the gate, only OK answers.
    tap("AdBannerPicture");
    tap("AdGrownUpsClose");
    EXPECT_FALSE(active("AdGrownUps"));
    tap("AdBannerPicture");
    field()->insertText("1980");
    field()->endEdit();
    frames(1);
    EXPECT_TRUE(active("AdGrownUps"));
    tap("AdGrownUpsClose");
    EXPECT_TRUE(Url::opened().empty());
    EXPECT_FALSE(events.saw(KidsAdEvent::adClicked));

    // The card's OK answers as the number pad's does.
    tap("AdBannerPicture");
    field()->insertText("1980");
    tap("AdGrownUpsOk");
    frames(1);
    ASSERT_EQ(Url::opened().size(), 1u);
    EXPECT_EQ(Url::opened()[0], "https://www.example.org/learn");
    EXPECT_EQ(events.count(KidsAdEvent::adClicked), 1);

    banner.close();
    EXPECT_FALSE(AdLayer::bannerShown());
    EXPECT_FALSE(banner.hasAdAvailable());
}
