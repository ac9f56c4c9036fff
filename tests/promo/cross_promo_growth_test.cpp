// The panel's pictures when the window changes size: cached for the largest window this display
// can give, kept in memory for this one, decoded again once when the window grows, never when
// it shrinks, and within the budget of outside pictures throughout.
#include <gtest/gtest.h>

#include "platform/media/picture_budget.h"
#include "platform/media/screen.h"
#include "platform/services/image_decode_job.h"
#include "promo/cross_promo_fixture.h"

using namespace promo_test;

namespace {

class CrossPromoGrowthTest : public CrossPromoTest {
  protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        Settings::set("ads.enabled", "false");  // the decodes counted are the panel's alone
        // Large and plain, so that every slot's picture can grow (the background's slot is
        // 9.9 x 7.4 units) and the files stay small.
        DecodedImage big;
        big.w = big.h = 1600;
        big.rgba.assign(static_cast<size_t>(big.w) * big.h * 4, 90);
        auto png = ImageCodec::encodePng(big);
        for (int n = 1; n <= PromoRoles::kCount; ++n)
            server.answer(path(n), {200, std::string(png.begin(), png.end())});
    }

    // A display whose desktop is twice the window each side.
    static void twiceTheWindow() { Screen::setLargest(2048, 1536); }

    static int backgroundWidth(Start& run) {
        return run.promo().Background->sprite->naturalWidth();
    }
    static std::uint64_t decodes() { return ImageDecodeJob::startedCount(); }
    // Resizes the window, then lets it settle.
    static void resize(Start& run, int w, int h) {
        run.runtime.resize(w, h);
        run.engine.step(30);
    }
    static double heldBytes(Start& run) {
        double bytes = 0;
        for (int i = 0; i < PromoRoles::kCount; ++i) {
            const auto& s = run.promo().UIObj[static_cast<size_t>(i)];
            bytes += 4.0 * s->naturalWidth() * s->naturalHeight();
        }
        return bytes;
    }
};

TEST_F(CrossPromoGrowthTest, HeldPicturesAreDecodedAgainOnceWhenTheWindowGrowsNeverWhenItShrinks) {
    Start run(data.path(), twiceTheWindow);
    ASSERT_TRUE(run.ready());
    // Cached for the largest window: the background's slot is 1480 x 1480 pixels there.
    auto file = cached("littleparrot_Pic1_v1.png");
    auto onDisk = ImageCodec::declaredSize(std::vector<std::uint8_t>(file.begin(), file.end()));
    ASSERT_TRUE(onDisk);
    EXPECT_NEAR(onDisk->w, 1480, 1);

    run.tap("btnReady");
    ASSERT_TRUE(run.promo().showing);
    EXPECT_NEAR(backgroundWidth(run), 740, 1);  // in memory: this window's size
    const auto opened = decodes();

    // An edge dragged out over a few frames is one growth: each picture is decoded once, at the
    // size it ends at, and shown in its place on the panel.
    for (int w : {1200, 1500, 1800}) {
        run.runtime.resize(w, w * 3 / 4);
        run.engine.step();
    }
    resize(run, 2048, 1536);
    EXPECT_EQ(decodes() - opened, static_cast<std::uint64_t>(PromoRoles::kCount));
    EXPECT_NEAR(backgroundWidth(run), 1480, 1);
    EXPECT_EQ(run.promo().Background->sprite, run.promo().UIObj[0]);
    EXPECT_EQ(run.promo().Icon[3]->sprite, run.promo().UIObj[14]);
    EXPECT_LE(PictureBudget::held(), PictureBudget::budget());

    // Smaller again, and back to the size held: nothing is decoded, the larger pixels stay.
    const auto grown = decodes();
    auto sharp = run.promo().Background->sprite;
    resize(run, 1024, 768);
    resize(run, 2048, 1536);
    EXPECT_EQ(decodes(), grown);
    EXPECT_EQ(run.promo().Background->sprite, sharp);
}

// Pictures kept larger after the window shrank stay until another holder needs the room;
// then, with the panel closed, they go back to their files, and the panel opened again decodes
// them at this window's size.
TEST_F(CrossPromoGrowthTest, LargerPicturesKeptAfterAShrinkGoWhenTheBudgetNeedsRoom) {
    Start run(data.path(), twiceTheWindow);
    ASSERT_TRUE(run.ready());
    run.tap("btnReady");
    resize(run, 2048, 1536);
    resize(run, 1024, 768);
    EXPECT_NEAR(backgroundWidth(run), 1480, 1);
    const double kept = PictureBudget::held();

    run.tap("PromoClose");
    const int other = 0;
    const ImageSize given = PictureBudget::fit(&other, {{4096, 4096}}, "test").front();
    const double promoShare = PictureBudget::held() - 4.0 * given.w * given.h;
    EXPECT_LT(promoShare, kept / 2);
    const auto before = decodes();
    run.tap("btnReady");
    EXPECT_EQ(decodes() - before, static_cast<std::uint64_t>(PromoRoles::kCount));
    EXPECT_NEAR(backgroundWidth(run), 740, 1);
    EXPECT_EQ(run.promo().Background->sprite, run.promo().UIObj[0]);
    PictureBudget::release(&other);
}

// A budget too small for the grown panel: the pictures grow as far as it lets them, all alike,
// and the total stays within it.
TEST_F(CrossPromoGrowthTest, TheBudgetStillCapsThePicturesAfterGrowth) {
    const double budget = 8 * 1024 * 1024;
    Settings::set("images.outsideBudget", std::to_string(budget));
    Start run(data.path(), twiceTheWindow);
    ASSERT_TRUE(run.ready());
    run.tap("btnReady");
    const int before = backgroundWidth(run);
    EXPECT_EQ(run.count("promo: pictures kept at"), 0);
    resize(run, 2048, 1536);
    EXPECT_EQ(run.count("promo: pictures kept at"), 1);
    EXPECT_GT(backgroundWidth(run), before);
    EXPECT_LT(backgroundWidth(run), 1480);
    EXPECT_LE(heldBytes(run), budget);
    EXPECT_LE(PictureBudget::held(), budget);
}

// Pictures cached for a smaller display than the window now needs: with the network, each
// held one is fetched again once (its file says the picture whole is larger) and shown sharp;
// without, the copy there is, scaled up, and nothing is decoded again for nothing.
TEST_F(CrossPromoGrowthTest, ACopyCachedSmallerIsFetchedAgainOnceOrKeptScaledUp) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        testing_support::TempFolder folder;
        {
            Start first(folder.path());  // the largest window is this one: files for it
            ASSERT_TRUE(first.ready());
        }
        Settings::set("net.offline", online ? "false" : "true");
        const auto before = server.hits(path(1));
        Start run(folder.path(), twiceTheWindow);
        ASSERT_TRUE(run.ready());
        run.tap("btnReady");
        EXPECT_NEAR(backgroundWidth(run), 740, 1);
        const auto opened = decodes();
        resize(run, 2048, 1536);
        if (online) {  // each download takes its real time
            ASSERT_TRUE(run.until([&] { return decodes() - opened >= 2u * PromoRoles::kCount; }));
            run.settle();
        }
        EXPECT_NEAR(backgroundWidth(run), online ? 1480 : 740, 1);
        EXPECT_EQ(server.hits(path(1)) - before, online ? 1 : 0);
        EXPECT_EQ(decodes() - opened, online ? 2u * PromoRoles::kCount : 0u);
        // Smaller and larger again: nothing more is fetched.
        resize(run, 1024, 768);
        resize(run, 2048, 1536);
        EXPECT_EQ(server.hits(path(1)) - before, online ? 1 : 0);
        Settings::set("net.offline", "false");
    }
}

}  // namespace
