// A tapped ad opens its address only after a grown-up's year, through the ad SDKs' own check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
        EXPECT_TRUE(until([] { return !active("AdGrownUps"); })) << "closed after its shake";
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

// As at the gate: a wrong year shakes the whole card, the number pad with it, and only then
// closes both; an answer while it shakes is not judged.
TEST_F(AdSdkTest, AWrongYearShakesTheAdChecksWholeCardThenCloses) {
    servePictureAd("kids", "banner");
    KidsBannerAd banner;
    KidsEvents events;
    banner.setCallback(events.callback());
    banner.load(9);
    ASSERT_TRUE(until([&] { return !events.got.empty(); }));
    banner.play();
    frames(1);
    tap("AdBannerPicture");
    ASSERT_TRUE(active("AdGrownUps"));
    auto* field = Engine::get().find("AdGrownUpsYear")->get<InputField>();
    field->insertText("2020");
    frames(1);
    SceneObject* pad = field->keypad();
    ASSERT_NE(pad, nullptr);
    const float apart = pad->position().x - field->object().position().x;
    const float rest = field->object().position().x;
    field->submit();
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        ASSERT_TRUE(active("AdGrownUps")) << "the card stays while it shakes";
        EXPECT_TRUE(pad->activeInHierarchy()) << "the pad stays on the card while it shakes";
        EXPECT_NEAR(pad->position().x - field->object().position().x, apart, 1e-4f);
        furthest = std::max(furthest, std::abs(field->object().position().x - rest));
    }
    EXPECT_GT(furthest, 0.05f);
    field->setText("1980");  // too late: the answer was given
    field->submit();
    EXPECT_TRUE(until([] { return !active("AdGrownUps"); }));
    EXPECT_FALSE(pad->activeInHierarchy()) << "closed together";
    EXPECT_TRUE(Url::opened().empty());
    banner.close();
}
