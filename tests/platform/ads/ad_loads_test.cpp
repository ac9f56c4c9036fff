// The two ad SDKs against a loopback ad server: what a request carries, how banners and
// full-screen pictures show and close, what bad answers become, the throttle after failures,
// and nothing at all with ads switched off.
#include <gtest/gtest.h>

#include "ad_sdk_fixture.h"
#include "platform/media/picture_budget.h"
#include "platform/media/screen.h"
#include "platform/services/image_codec.h"
#include "platform/services/image_decode_job.h"

using namespace platform;
using namespace ad_sdk_test;

TEST_F(AdSdkTest, GeneralBannerAsksChildDirectedGAndShowsAtTheBottom) {
    servePictureAd("general", "banner");
    BannerView banner("ca-app-pub-0000000000000000/0000000001", AdSize::SmartBanner,
                      AdPosition::Bottom);
    int loaded = 0;
    std::vector<std::string> failed;
    banner.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
    banner.onAdFailedToLoad.addListener(HandlerKey::owned(this),
                                        [&](const std::string& m) { failed.push_back(m); });
    banner.show();  // allowed before it has loaded: it appears once it has
    banner.loadAd(AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build());
    ASSERT_TRUE(until([&] { return loaded > 0 || !failed.empty(); }));
    ASSERT_EQ(loaded, 1) << (failed.empty() ? "" : failed[0]);
    EXPECT_TRUE(AdLayer::bannerShown(&banner));
    EXPECT_TRUE(log.contains("ad shown general banner"));

    auto seen = ads.seen();
    ASSERT_FALSE(seen.empty());
    const httplib::Request& req = seen[0];
    EXPECT_EQ(req.path, "/general/banner.json");
    std::set<std::string> keys;
    for (auto& [k, v] : req.params) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"child_directed", "max_ad_content_rating", "test",
                                           "unit", "width", "height"}));
    EXPECT_EQ(req.get_param_value("child_directed"), "1");
    EXPECT_EQ(req.get_param_value("max_ad_content_rating"), "G");
    EXPECT_EQ(req.get_param_value("test"), "1");
    for (auto& r : seen) EXPECT_FALSE(r.has_header("Cookie")) << r.path;
    EXPECT_TRUE(
        log.contains("ad request general banner " + ads.server.url("/general/banner.json?")));

    // Across the bottom, no taller than the strip below the answers, above the game.
    SceneObject* bar = Engine::get().find("AdBanner");
    float h = AdLayer::bannerHeight();
    EXPECT_GT(h, 0.3f);
    EXPECT_LE(h, AdLayer::kMaxBannerHeight);
    EXPECT_NEAR(bar->position().y - h / 2, Camera::main().viewMin().y, 1e-3);
    EXPECT_EQ(Input::hitTest({512, 766}), Engine::get().find("AdBannerPicture"));

    banner.hide();
    EXPECT_FALSE(AdLayer::bannerShown());
    banner.show();  // the loaded ad comes back without a new request
    EXPECT_TRUE(AdLayer::bannerShown(&banner));
    EXPECT_EQ(ads.count("/general/banner.json"), 1);

    // A screen with controls along the bottom edge keeps it away while it is up.
    SceneObject& screen = Engine::get().createObject("GrownUpsScreen");
    screen.add<NoBannerHere>();
    EXPECT_FALSE(active("AdBanner"));
    EXPECT_TRUE(AdLayer::bannerShown(&banner));  // still the SDK's shown banner
    Engine::get().destroy(screen);
    EXPECT_TRUE(active("AdBanner"));
}

TEST_F(AdSdkTest, InterstitialCoversTheGameAndClosesOnceAfterItsMinimumTime) {
    servePictureAd("general", "interstitial", R"(, "minSeconds": 2)");
    InterstitialAd ad("ca-app-pub-0000000000000000/0000000002");
    int loaded = 0, closed = 0;
    ad.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
    ad.onAdClosed.addListener(HandlerKey::owned(this), [&] { ++closed; });
    EXPECT_FALSE(ad.show());  // nothing loaded yet
    ad.loadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(until([&] { return loaded > 0; }));
    ASSERT_TRUE(ad.isLoaded());
    ASSERT_TRUE(ad.show());
    EXPECT_TRUE(log.contains("ad shown general interstitial"));
    EXPECT_FALSE(ad.isLoaded());  // one show per load
    EXPECT_FALSE(ad.show());

    // Every touch lands on the ad, nothing reaches the game below.
    SceneObject* hit = Input::hitTest({40, 700});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->name().starts_with("Ad")) << hit->name();

    h->engine.advance(1.5);
    EXPECT_FALSE(active("AdClose"));
    h->engine.advance(0.6);
    ASSERT_TRUE(active("AdClose"));
    tap("AdClose");
    frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdLayer::fullScreenShown());
    EXPECT_EQ(log.count("ad closed general interstitial"), 1);
}

// Each bad answer is a failed load with a message; nothing is kept as loaded.
TEST_F(AdSdkTest, BadAnswersBecomeFailedLoads) {
    struct Case {
        const char* what;
        const char* format;  // "interstitial" or "video"
        std::vector<std::pair<std::string, Reply>> routes;
        KidsAdEvent want;
        const char* message;  // part of the logged failure
    };
    std::vector<Case> cases = {
        {"empty answer",
         "interstitial",
         {{"/kids/interstitial.json", {200, ""}}},
         KidsAdEvent::adEmpty,
         ""},
        {"404", "interstitial", {}, KidsAdEvent::adFailedToLoad, "HTTP 404"},
        {"500",
         "interstitial",
         {{"/kids/interstitial.json", {500, "oops"}}},
         KidsAdEvent::adFailedToLoad,
         "HTTP 500"},
        {"timeout",
         "interstitial",
         {{"/kids/interstitial.json", {200, "{}", "application/json", 3000}}},
         KidsAdEvent::adFailedToLoad,
         "ad server"},
        {"not a picture",
         "interstitial",
         {{"/kids/interstitial.json", {200, R"({"picture": "p.png"})"}},
          {"/kids/p.png", {200, "<html>hello</html>", "image/png"}}},
         KidsAdEvent::adFailedToLoad,
         "ad creative"},
        {"50000 x 50000 picture",
         "interstitial",
         {{"/kids/interstitial.json", {200, R"({"picture": "p.png"})"}},
          {"/kids/p.png", {200, hugePng(), "image/png"}}},
         KidsAdEvent::adFailedToLoad,
         "ad creative"},
        {"VAST without media",
         "video",
         {{"/kids/video.xml", {200, vast(""), "text/xml"}}},
         KidsAdEvent::adFailedToLoad,
         "VAST ad without media"},
        {"empty VAST",
         "video",
         {{"/kids/video.xml", {200, "<VAST version=\"3.0\"/>", "text/xml"}}},
         KidsAdEvent::adEmpty,
         ""},
        {"video that is no video",
         "video",
         {{"/kids/video.xml", {200, vast("v.webm"), "text/xml"}},
          {"/kids/v.webm", {200, std::string(4000, 'x'), "video/webm"}}},
         KidsAdEvent::adFailedToLoad,
         "ad video: not a WebM or MP4 file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Settings::set("web.totalTimeout", "0.5");
        {
            std::lock_guard lock(ads.mutex);
            ads.replies.clear();
        }
        for (auto& [path, reply] : c.routes) ads.serve(path, reply);
        log.clear();
        KidsEvents events;
        bool isVideo = std::string(c.format) == "video";
        if (isVideo) {
            KidsVideoAd::setCallback(events.callback());
            KidsVideoAd::load(11);
        } else {
            KidsInterstitialAd::setCallback(events.callback());
            KidsInterstitialAd::load(11);
        }
        ASSERT_TRUE(until([&] { return !events.got.empty(); }));
        ASSERT_EQ(events.got.size(), 1u);
        EXPECT_EQ(events.got[0].first, 11);
        EXPECT_EQ(events.got[0].second, c.want);
        EXPECT_FALSE(isVideo ? KidsVideoAd::hasAdAvailable(11)
                             : KidsInterstitialAd::hasAdAvailable(11));
        if (*c.message) {
            bool logged = false;
            for (auto& l : log.lines())
                logged = logged || (l.find("ad load failed kids") != std::string::npos &&
                                    l.find(c.message) != std::string::npos);
            EXPECT_TRUE(logged) << c.message;
        }
        // The child's game goes on: a show now fails politely.
        events.got.clear();
        isVideo ? KidsVideoAd::play(11) : KidsInterstitialAd::play(11);
        frames(1);
        ASSERT_EQ(events.got.size(), 1u);
        EXPECT_EQ(events.got[0].second, KidsAdEvent::adFailedToShow);
        EXPECT_FALSE(AdLayer::fullScreenShown());
    }
}

// The children's adapter asks again at once after every failure; the SDK spaces the requests
// out (1 s, 2 s, 4 s, ...) and a success starts the waits over.
TEST_F(AdSdkTest, ThrottleHoldsBackReloadStormsAndResetsOnSuccess) {
    ads.serve("/kids/interstitial.json", {500, "down"});
    KidsEvents events;
    KidsInterstitialAd::setCallback([&](int p, KidsAdEvent e) {
        events.got.emplace_back(p, e);
        if (e == KidsAdEvent::adFailedToLoad) KidsInterstitialAd::load(p);  // as the adapter does
    });
    KidsInterstitialAd::load(5);
    // 12 s of game time: requests at about 0, 1, 3 and 7 s, not one per frame.
    frames(360);
    int storm = ads.count("/kids/interstitial.json");
    EXPECT_GE(storm, 3);
    EXPECT_LE(storm, 5);
    EXPECT_TRUE(log.contains("ad kids/interstitial waits 4 s before the next request"));

    servePictureAd("kids", "interstitial");
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adLoaded); }, 900));
    EXPECT_TRUE(KidsInterstitialAd::hasAdAvailable(5));

    // After the success, the first failure waits 1 s again.
    KidsInterstitialAd::play(5);
    frames(1);
    AdLayer::closeFullScreen();
    ads.serve("/kids/interstitial.json", {500, "down"});
    log.clear();
    KidsInterstitialAd::load(5);
    ASSERT_TRUE(until([&] { return log.contains("waits"); }));
    EXPECT_TRUE(log.contains("ad kids/interstitial waits 1 s before the next request"));
}

TEST_F(AdSdkTest, WithAdsSwitchedOffNoRequestLeaves) {
    Settings::set("ads.enabled", "false");
    servePictureAd("kids", "interstitial");
    KidsEvents events;
    KidsInterstitialAd::setCallback(events.callback());
    KidsInterstitialAd::load(1);
    InterstitialAd general("ca-app-pub-0000000000000000/0000000002");
    std::string failed;
    general.onAdFailedToLoad.addListener(HandlerKey::owned(this),
                                         [&](const std::string& m) { failed = m; });
    general.loadAd(AdRequest::Builder().Build());
    frames(30);
    EXPECT_EQ(events.count(KidsAdEvent::adFailedToLoad), 1);
    EXPECT_EQ(failed, "ads are switched off");
    EXPECT_TRUE(ads.seen().empty());
    EXPECT_FALSE(log.contains("ad request"));
}

// An ad's picture far larger than where it is drawn is decoded straight to that size: a banner
// to the strip's height, a full-screen picture to the room beside its close control. Within a
// tight budget for all outside pictures it shrinks further (and the log says so), and still
// shows.
TEST_F(AdSdkTest, AdPicturesAreKeptAtTheSizeTheyAreDrawnWithinTheBudget) {
    DecodedImage big;
    big.w = 3000;
    big.h = 1500;
    big.rgba.assign(static_cast<size_t>(big.w) * big.h * 4, 180);
    auto png = ImageCodec::encodePng(big);
    const std::string bytes(png.begin(), png.end());
    struct Case {
        const char* budget;
        bool trimmed;
    } cases[] = {{"67108864", false}, {"1048576", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        fresh();
        log.clear();
        Settings::set("images.outsideBudget", c.budget);
        for (const char* format : {"banner", "interstitial"}) {
            ads.serve(std::string("/general/") + format + ".json",
                      {200, R"({"picture": "p.png"})"});
            ads.serve("/general/p.png", {200, bytes, "image/png"});
        }
        const float ppu = Camera::main().pixelsPerUnit();
        const Vec2 view{Camera::main().viewMax().x - Camera::main().viewMin().x,
                        Camera::main().viewMax().y - Camera::main().viewMin().y};

        BannerView banner("ca-app-pub-0000000000000000/0000000001", AdSize::SmartBanner,
                          AdPosition::Bottom);
        int loaded = 0;
        banner.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
        banner.show();
        banner.loadAd(AdRequest::Builder().Build());
        ASSERT_TRUE(until([&] { return loaded > 0; }));
        auto strip = Engine::get().find("AdBannerPicture")->get<Image>()->sprite;
        ASSERT_TRUE(strip);
        EXPECT_LE(strip->naturalHeight(), AdLayer::kMaxBannerHeight * ppu + 1);
        EXPECT_NEAR(strip->aspect(), 2, 0.05);

        InterstitialAd ad("ca-app-pub-0000000000000000/0000000002");
        ad.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
        ad.loadAd(AdRequest::Builder().Build());
        ASSERT_TRUE(until([&] { return loaded > 1; }));
        ASSERT_TRUE(ad.show());
        auto full = Engine::get().find("AdPicture")->get<Image>()->sprite;
        ASSERT_TRUE(full);
        EXPECT_TRUE(active("AdPicture"));
        const double pixels = static_cast<double>(full->naturalWidth()) * full->naturalHeight();
        EXPECT_LE(full->naturalWidth(), view.x * ppu + 1);
        EXPECT_LE(full->naturalHeight(), view.y * ppu + 1);
        if (c.trimmed) {
            EXPECT_LE(pixels * 4 + strip->naturalWidth() * strip->naturalHeight() * 4.0,
                      1048576 * 1.01);
        } else {
            EXPECT_GT(full->naturalWidth(), view.x * ppu * 0.9);
        }
        EXPECT_EQ(log.contains("ads: pictures kept at"), c.trimmed);
        AdLayer::closeFullScreen();
        banner.hide();
    }
}

// Ad pictures on the screen follow a growing window: the banner's and a full-screen one are
// each decoded again from their files, once for a growth dragged over several frames, at the
// size they are drawn at on the larger window; a smaller window decodes nothing.
TEST_F(AdSdkTest, ShownAdPicturesAreDecodedAgainOnceWhenTheWindowGrows) {
    DecodedImage big;
    big.w = 3000;
    big.h = 1500;
    big.rgba.assign(static_cast<size_t>(big.w) * big.h * 4, 180);
    auto png = ImageCodec::encodePng(big);
    for (const char* format : {"banner", "interstitial"})
        ads.serve(std::string("/general/") + format + ".json", {200, R"({"picture": "p.png"})"});
    ads.serve("/general/p.png", {200, std::string(png.begin(), png.end()), "image/png"});
    Screen::setLargest(2048, 1536);

    BannerView banner("ca-app-pub-0000000000000000/0000000001", AdSize::SmartBanner,
                      AdPosition::Bottom);
    int loaded = 0;
    banner.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
    banner.show();
    banner.loadAd(AdRequest::Builder().Build());
    InterstitialAd ad("ca-app-pub-0000000000000000/0000000002");
    ad.onAdLoaded.addListener(HandlerKey::owned(this), [&] { ++loaded; });
    ad.loadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(until([&] { return loaded == 2; }));
    ASSERT_TRUE(ad.show());
    auto sprite = [](const char* name) { return Engine::get().find(name)->get<Image>()->sprite; };
    const auto strip = sprite("AdBannerPicture"), full = sprite("AdPicture");
    ASSERT_TRUE(strip && full);

    const auto before = ImageDecodeJob::startedCount();
    for (int w : {1300, 1700}) {
        h->runtime.resize(w, w * 3 / 4);
        frames(1);
    }
    h->runtime.resize(2048, 1536);
    frames(20);
    EXPECT_EQ(ImageDecodeJob::startedCount() - before, 2u);
    const auto grownStrip = sprite("AdBannerPicture"), grownFull = sprite("AdPicture");
    EXPECT_NEAR(grownStrip->naturalHeight(), 2 * strip->naturalHeight(), 2);
    EXPECT_NEAR(grownFull->naturalWidth(), 2 * full->naturalWidth(), 2);
    EXPECT_LE(PictureBudget::held(), PictureBudget::budget());

    const auto grown = ImageDecodeJob::startedCount();
    h->runtime.resize(1024, 768);
    frames(20);
    EXPECT_EQ(ImageDecodeJob::startedCount(), grown);
    EXPECT_EQ(sprite("AdPicture"), grownFull);
    EXPECT_EQ(sprite("AdBannerPicture"), grownStrip);
    AdLayer::closeFullScreen();
    banner.hide();
}
