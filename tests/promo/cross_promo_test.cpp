// The cross-promotion feed and cache on the real main menu: what a first start downloads and
// keeps, what the next start reads back, new versions, damaged files, failing and bad pictures,
// and hostile names in the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "promo/cross_promo_fixture.h"

using namespace promo_test;

namespace {

TEST_F(CrossPromoTest, FirstStartDownloadsAndCachesEverythingNextStartNeedsNoNetwork) {
    // One picture arrives as JPEG: the cache holds PNG whatever came.
    server.answer(path(3), {200, fileText(kFixtures + "/tiny.jpg"), "image/jpeg"});
    {
        Start run(data.path());
        EXPECT_FALSE(run.promo().btnReady->activeSelf());
        ASSERT_TRUE(run.ready());
        run.engine.step();
        EXPECT_TRUE(run.promo().btnReady->activeSelf());
        EXPECT_EQ(run.count("promo ready"), 1);
        EXPECT_EQ(server.hits("/list.json"), 2);  // the update check and the first load
        for (int n = 1; n <= PromoRoles::kCount; ++n) EXPECT_EQ(server.hits(path(n)), 1) << n;
        EXPECT_EQ(run.count("net get " + server.url("/pictures/")), 31);
        EXPECT_EQ(run.count("net done " + server.url("/pictures/")), 31);
        EXPECT_EQ(Preferences::getString("jsonversion"), "1");
        EXPECT_EQ(run.promo().AppName[18], "App 19");
    }
    EXPECT_EQ(cached("crosspromo.json"), list("\"1\"").dump());
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        std::string name = "littleparrot_" + imageName(n) + "_v1.png";
        ASSERT_TRUE(hasFile(name)) << name;
        EXPECT_EQ(cached(name).substr(1, 3), "PNG") << name;
    }
    EXPECT_EQ(pixels(cached("littleparrot_Pic4_v1.png")), pixels(picture(4)));  // re-encoded

    server.stop();
    Settings::set("net.offline", "true");
    Start offline(data.path());
    ASSERT_TRUE(offline.ready());
    offline.engine.step(2);  // the update check goes out after the first frame
    EXPECT_EQ(offline.count("net get " + server.url("/pictures/")), 0);
    EXPECT_EQ(offline.count("net get " + server.url("/list.json")), 1);  // the check, refused
    EXPECT_EQ(Preferences::getString("jsonversion"), "1");
    EXPECT_EQ(offline.promo().UIObj[3]->naturalWidth(), 5);
}

// Every picture is asked for at once: with each answer held back, all 31 wait together.
TEST_F(CrossPromoTest, PicturesDownloadInParallel) {
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        server.answer(path(n), {200, picture(n), "image/png", 1000});
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    EXPECT_EQ(server.maxWaiting(), PromoRoles::kCount);
}

TEST_F(CrossPromoTest, NewVersionIsWrittenForTheNextStartWhichFetchesPicturesUnderNewNames) {
    {
        Start first(data.path());
        ASSERT_TRUE(first.ready());
    }
    serveList("7");  // a number: its text names the files
    {
        Start second(data.path());
        ASSERT_TRUE(second.ready());
        ASSERT_TRUE(second.until([] { return Preferences::getString("jsonversion") == "7"; }));
        // This run keeps the list it started with; the new one waits for the next start.
        EXPECT_EQ(second.count("net get " + server.url("/pictures/")), 0);
        EXPECT_EQ(second.promo().itemData["lastNetworkUpdate"].text(), "1");
        EXPECT_EQ(cached("crosspromo.json"), list("7").dump());
    }
    Start third(data.path());
    ASSERT_TRUE(third.ready());
    EXPECT_EQ(third.count("net get " + server.url("/pictures/")), 31);
    third.engine.step();
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        EXPECT_TRUE(hasFile("littleparrot_" + imageName(n) + "_v7.png")) << n;
        // The version no longer in use takes no more room.
        EXPECT_FALSE(hasFile("littleparrot_" + imageName(n) + "_v1.png")) << n;
    }
    EXPECT_EQ(third.count("promo: 31 pictures of other versions removed"), 1);
}

TEST_F(CrossPromoTest, FirstStartWithoutNetworkWritesNothingAndTheNextOnlineStartLoadsAll) {
    Settings::set("net.offline", "true");
    {
        Start offline(data.path());
        offline.settle();
        EXPECT_FALSE(offline.promo().IsReady);
        EXPECT_FALSE(offline.promo().btnReady->activeSelf());
        EXPECT_EQ(offline.count("promo ready"), 0);
    }
    EXPECT_FALSE(hasFile("crosspromo.json"));
    EXPECT_EQ(server.hits("/list.json"), 0);
    EXPECT_EQ(Preferences::getString("jsonversion"), "");

    Settings::set("net.offline", "false");
    Start online(data.path());
    ASSERT_TRUE(online.ready());
    EXPECT_TRUE(hasFile("crosspromo.json"));
}

TEST_F(CrossPromoTest, DamagedCachedListAndPictureAreFetchedAgain) {
    {
        Start first(data.path());
        ASSERT_TRUE(first.ready());
    }
    ASSERT_TRUE(DataFolder::writeText("crosspromo.json", "{\"lastNetworkUpd"));
    ASSERT_TRUE(DataFolder::writeText("littleparrot_Pic2_v1.png", "\x89PNG\r\n\x1a\n cut"));
    Start second(data.path());
    ASSERT_TRUE(second.ready());
    EXPECT_EQ(second.count("warning: promo: the cached list does not read"), 1);
    EXPECT_EQ(second.count("warning: promo: cached picture littleparrot_Pic2_v1.png"), 1);
    EXPECT_EQ(server.hits(path(2)), 2);
    EXPECT_EQ(server.hits(path(3)), 1);
    EXPECT_EQ(cached("crosspromo.json"), list("\"1\"").dump());
    EXPECT_EQ(pixels(cached("littleparrot_Pic2_v1.png")), pixels(picture(2)));
}

// A bad picture restarts the whole load, after a pause that doubles on the game's clock; the
// pictures already cached are read from the folder, not fetched again.
TEST_F(CrossPromoTest, FailingPictureRestartsTheLoadAfterADoublingPause) {
    // Late, so the other 30 are in the folder before the first restart.
    server.answer(path(12), {404, "gone", "text/plain", 1000});
    Start run(data.path());
    const std::string address = server.url(path(12));
    std::vector<double> failedAt, askedAt;
    auto watch = [&] {
        return run.until([&] {
            if (static_cast<int>(askedAt.size()) < run.count("net get " + address))
                askedAt.push_back(run.engine.time());
            if (static_cast<int>(failedAt.size()) <
                run.count("warning: HTTP 404 littleparrot " + address))
                failedAt.push_back(run.engine.time());
            return failedAt.size() >= 3;
        });
    };
    ASSERT_TRUE(watch());
    ASSERT_GE(askedAt.size(), 3u);
    EXPECT_EQ(run.count("promo: loading again in 1 s"), 1);
    EXPECT_EQ(run.count("promo: loading again in 2 s"), 1);
    EXPECT_EQ(run.count("promo: loading again in 4 s"), 1);
    const double frame = run.engine.frameDuration();
    EXPECT_NEAR(askedAt[1] - failedAt[0], 1.0, frame + 1e-6);
    EXPECT_NEAR(askedAt[2] - failedAt[1], 2.0, frame + 1e-6);
    EXPECT_DOUBLE_EQ(run.promo().restartPause(), 4.0);
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        if (n != 12) {
            EXPECT_EQ(server.hits(path(n)), 1) << n;
        }
    }
    EXPECT_EQ(server.hits("/list.json"), 2);  // restarts read the cached list
    EXPECT_FALSE(run.promo().IsReady);
    EXPECT_FALSE(run.promo().btnReady->activeSelf());
}

// One bad picture does not throw away the others: the ones on their way when it fails are
// still decoded and cached, each fetched once, and the next start needs only the bad one.
TEST_F(CrossPromoTest, AFailingPictureKeepsWhatTheOthersBrought) {
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        if (n != 12) server.answer(path(n), {200, picture(n), "image/png", 400});
    server.answer(path(12), {404, "gone"});
    {
        Start run(data.path());
        auto cachedCount = [&] {
            int in = 0;
            for (int n = 1; n <= PromoRoles::kCount; ++n)
                in += hasFile("littleparrot_" + imageName(n) + "_v1.png");
            return in;
        };
        ASSERT_TRUE(run.until([&] { return cachedCount() == 30; }, 20)) << cachedCount();
        EXPECT_GE(run.count("promo: loading again in"), 1);
        for (int n = 1; n <= PromoRoles::kCount; ++n) {
            if (n != 12) {
                EXPECT_EQ(server.hits(path(n)), 1) << n;
            }
        }
    }
    server.answer(path(12), {200, picture(12)});
    Start next(data.path());
    ASSERT_TRUE(next.ready());
    EXPECT_EQ(next.count("net get " + server.url("/pictures/")), 1);
}

// Leaving the menu cancels its transfers, and a failing address keeps its pause however often
// the menu comes back.
TEST_F(CrossPromoTest, MenuVisitsNeitherPileUpTransfersNorResetTheWait) {
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        server.answer(path(n), {200, picture(n), "image/png", 1000});
    server.answer(path(12), {404, "gone"});
    Start run(data.path());
    int most = 0;
    const double end = run.engine.time() + 20;
    double nextVisit = run.engine.time() + 2;
    ASSERT_TRUE(run.until(
        [&] {
            if (run.engine.time() >= nextVisit) {
                // What is still running when the child comes back to the menu.
                most = std::max(most, Web::activeCount());
                nextVisit += 2;
                run.engine.loadScene("MainMenuScene");
            }
            return run.engine.time() >= end;
        },
        60));
    EXPECT_LE(most, PromoRoles::kCount + 1);
    // Asked at 0, 1, 3, 7 and 15 s (and again when a visit cut one short), not at every visit.
    EXPECT_LE(server.hits(path(12)), 7);
    EXPECT_GE(server.hits(path(12)), 2);
}

// A server's picture far larger than its slot is kept, and cached, at the size it is drawn at
// on this window; all of them together within the budget, shrinking alike, with no slot empty.
TEST_F(CrossPromoTest, PicturesAreKeptAndCachedAtTheSizeTheyAreDrawnWithinTheBudget) {
    DecodedImage big;
    big.w = big.h = 1000;
    big.rgba.assign(static_cast<size_t>(big.w) * big.h * 4, 200);
    auto png = ImageCodec::encodePng(big);
    const std::string bytes(png.begin(), png.end());
    for (int n = 1; n <= PromoRoles::kCount; ++n) server.answer(path(n), {200, bytes});
    const double perUnit = Camera::main().pixelsPerUnit();
    struct Case {
        const char* budget;
        bool trimmed;
    } cases[] = {{"67108864", false}, {"1048576", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        testing_support::TempFolder folder;
        Settings::set("images.outsideBudget", c.budget);
        Start run(folder.path());
        ASSERT_TRUE(run.until([&] { return run.promo().IsReady; }, 60));
        EXPECT_EQ(run.count("promo: pictures kept at"), c.trimmed ? 1 : 0);
        double pixels = 0;
        for (int i = 0; i < PromoRoles::kCount; ++i) {
            const auto& sprite = run.promo().UIObj[static_cast<size_t>(i)];
            ASSERT_TRUE(sprite) << i;
            pixels += static_cast<double>(sprite->naturalWidth()) * sprite->naturalHeight();
        }
        // The background's slot is 9.9 x 7.4 units: a 1000 x 1000 picture fits in 740 x 740.
        const auto& background = run.promo().UIObj[0];
        EXPECT_LE(background->naturalWidth(), 7.4 * perUnit + 1);
        EXPECT_LE(run.promo().UIObj[8]->naturalWidth(), 0.84 * perUnit + 1);  // an icon
        EXPECT_LE(pixels * 4, std::stod(c.budget));
        // The file is cached at the size the slot is drawn at on the largest window here (this
        // one, headless), whatever the budget leaves the pixels in memory.
        auto cachedFile = fileText(folder.path() / "littleparrot_Pic1_v1.png");
        auto size = ImageCodec::declaredSize(
            std::vector<std::uint8_t>(cachedFile.begin(), cachedFile.end()));
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->w, 7.4 * perUnit, 1);
    }
}

// Whatever a server sends that is not a whole picture counts as a failed download.
TEST_F(CrossPromoTest, BadPicturesAreFailedDownloads) {
    const std::string png = picture(20);
    // The header says 5000 x 5000: refused before anything is decoded.
    std::string huge = png;
    for (int at : {16, 20})
        huge.replace(static_cast<size_t>(at), 4, std::string("\0\0\x13\x88", 4));
    struct Case {
        const char* what;
        PromoAnswer answer;
        const char* why;  // the start of the logged reason
    };
    const Case cases[] = {
        {"cut short", {200, png.substr(0, png.size() / 2)}, "picture is cut short"},
        {"HTML said to be JPEG",
         {200, "<html><body>sorry</body></html>", "image/jpeg"},
         "not a PNG or JPEG picture"},
        {"over the byte limit", {200, png + std::string(40000, '\0')}, "body larger than"},
        {"over the pixel limit", {200, huge}, "picture too large: 5000 x 5000 pixels"},
    };
    Settings::set("web.maxBodyBytes", "32768");  // the list is far smaller
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        server.answer(path(20), c.answer);
        Start run(folder.path());
        ASSERT_TRUE(run.until([&] { return run.count("promo: loading again in 1 s") == 1; }));
        EXPECT_EQ(run.count("littleparrot " + server.url(path(20))), 1);
        EXPECT_EQ(run.count(std::string("warning: ") + c.why), 1);
        EXPECT_FALSE(fs::exists(folder.path() / "littleparrot_Pic20_v1.png"));
    }
}

// File names made of hostile list values stay plain files in the data folder.
TEST_F(CrossPromoTest, HostileNamesInTheListStayInsideTheDataFolder) {
    // The data folder two levels down in a folder of its own, so "../../" would land in it.
    testing_support::TempFolder root;
    fs::path folder = root.path() / "a" / "b";
    fs::create_directories(folder);
    nlohmann::json doc = list("\"../../v\"");
    auto& entry = doc["littleparrot"];
    entry[PromoRoles::roleKey(1)] = "../../.bashrc";
    entry[PromoRoles::roleKey(2)] = "/etc/cron.d/x";
    entry[PromoRoles::roleKey(3)] = std::string("a\0b", 3);
    entry[PromoRoles::roleKey(4)] = std::string(10000, 'x');
    entry[PromoRoles::roleKey(5)] = "";
    server.answer("/list.json", {200, doc.dump(), "application/json"});
    {
        Start run(folder);
        ASSERT_TRUE(run.ready());
    }
    std::set<std::string> expected, found;
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        expected.insert(promo::CacheFileName::forImage(
            "littleparrot", entry[PromoRoles::roleKey(n)].get<std::string>(), "../../v"));
    for (auto& f : fs::directory_iterator(folder)) {
        EXPECT_TRUE(f.is_regular_file()) << f.path();
        if (f.path().extension() == ".png") found.insert(f.path().filename().string());
    }
    EXPECT_EQ(found, expected);
    for (auto& f : fs::recursive_directory_iterator(root.path()))
        EXPECT_TRUE(f.path().parent_path() == folder || f.path().filename() == "a" ||
                    f.path().filename() == "b")
            << f.path();
}

}  // namespace
