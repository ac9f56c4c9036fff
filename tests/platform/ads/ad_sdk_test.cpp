// The two ad SDKs against a loopback ad server: what a request carries, how ads show and
// close, what bad answers become, and the throttle after failures.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "../media/media_test_support.h"
#include "../services/temp_folder.h"
#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_system.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/ffmpeg_library.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/kids_banner_ad.h"
#include "platform/ads/kids_interstitial_ad.h"
#include "platform/ads/kids_video_ad.h"
#include "platform/ads/no_banner_here.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "platform/services/url.h"
#include "platform/services/web.h"
#include "support/local_server.h"

using namespace platform;

namespace {

// Binary mode keeps the bytes exactly as they are on disk. A file that can't be opened gives an
// empty string rather than an error, so a wrong path shows up only later, in whatever uses the
// bytes.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string tinyPng() {
    return readFile(std::string(LP_TEST_FIXTURES) + "/services/tiny.png");
}

// A PNG whose header declares 50000 x 50000 pixels (the rest is cut short).
std::string hugePng() {
    // The first 33 bytes of a PNG are its 8-byte signature and the whole 25-byte IHDR chunk. Width
    // sits at offset 16 and height at 20, so the two puts below overwrite just the declared size.
    std::string png = tinyPng().substr(0, 33);
    auto put = [&](size_t at, std::uint32_t v) {
        // PNG numbers are big-endian, so the highest byte goes first: 50000 is 0xC350 and is
        // written as 00 00 C3 50.
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, 50000);
    put(20, 50000);
    return png + std::string(64, '\0');
}

std::string houseVideo() {
    return readFile(Assets::root() / "ads/kids/video.webm");
}

// With empty media the ad and its MediaFiles element are still there but hold no file, which is a
// different case from a VAST document with no Ad in it. The name is inserted unescaped, so it must
// not contain XML markup characters.
std::string vast(const std::string& media) {
    return "<VAST version=\"3.0\"><Ad><InLine><Creatives><Creative><Linear>"
           "<Duration>00:00:06</Duration><MediaFiles>" +
           (media.empty() ? std::string()
                          : "<MediaFile type=\"video/webm\">" + media + "</MediaFile>") +
           "</MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}

// Tests fill this by position, as in {200, "{}", "application/json", 3000}, so the order of the
// fields matters. Left-out fields keep their defaults: status 200, JSON, no delay.
struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
    int delayMs = 0;
};

// Serves whatever the test put under each path; records every request.
class AdServerFixture {
  public:
    // The handler runs on the server's own thread while the test thread calls serve, count and
    // seen, so the mutex guards both the replies and the requests.
    AdServerFixture() {
        server.http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply r;
            {
                std::lock_guard lock(mutex);
                // Recorded before the lookup, so requests answered with 404 are counted too.
                requests.push_back(req);
                auto it = replies.find(req.path);
                if (it == replies.end()) {
                    res.status = 404;
                    return;
                }
                // The reply is copied so that the lock is released before the pause below. Holding
                // it through a 3000 ms delay would block the test thread in serve, count or seen
                // for as long.
                r = it->second;
            }
            if (r.delayMs) server.pause(std::chrono::milliseconds(r.delayMs));
            res.status = r.status;
            res.set_content(r.body, r.type);
        });
    }
    // A second call for the same path replaces the first reply from the next request on. The
    // throttle test uses this to turn a failing server into a working one and back.
    void serve(const std::string& path, Reply r) {
        std::lock_guard lock(mutex);
        replies[path] = std::move(r);
    }
    // Counts since the fixture was made, whatever the answer was. The path is compared without its
    // query string, and fresh() doesn't set the count back.
    int count(const std::string& path) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (auto& r : requests) n += r.path == path;
        return n;
    }
    // Returns a copy, so the test can walk through it without the lock while the server may still
    // be adding requests.
    std::vector<httplib::Request> seen() {
        std::lock_guard lock(mutex);
        return requests;
    }

    // The handler reaches the three members below through this, and they are destroyed before the
    // server. The server therefore has to be stopped first, which AdSdkTest::TearDown does.
    LocalServer server;
    std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::vector<httplib::Request> requests;
};

class AdSdkTest : public ::testing::Test {
  protected:
    // The server starts before fresh() because fresh() writes its URLs into the settings. If the
    // start fails, the assert leaves SetUp, googletest skips the test body and TearDown still
    // runs, with h empty.
    void SetUp() override {
        Settings::reset();
        DataFolder::setOverride(data.path());
        ASSERT_TRUE(ads.server.start());
        fresh();
    }
    // Downloads are cancelled first, then the engine goes, and only then the server they talk to.
    // Settings, data folder and tracing are shared by the whole process, so they are put back for
    // the next test.
    void TearDown() override {
        Web::cancelAll();
        h.reset();
        ads.server.stop();
        Settings::reset();
        DataFolder::setOverride({});
        Log::setTracing(false);
    }
    // A new engine: every class-level SDK state, throttle and queued event starts over.
    void fresh() {
        // The old engine must be gone before the new one is built. The assignment alone would
        // construct the second while the first still exists, because it destroys the old object
        // last.
        h.reset();
        h = std::make_unique<media_test::Headless>();
        Log::setTracing(true);
        // Each SDK gets its own path prefix, so a recorded path tells which of them asked.
        // Replies, recorded requests and the captured log survive fresh(); a test that calls it
        // again clears what it needs to.
        Settings::set("ads.general.server", ads.server.url("/general"));
        Settings::set("ads.kids.server", ads.server.url("/kids"));
    }
    // Frames until `done` holds (downloads are real, so the wall clock matters too).
    bool until(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            // The condition is checked before each step, so nothing runs if it already holds, and
            // once more after the last step. At 30 frames per second of game time the default 600
            // frames are 20 s.
            if (done()) return true;
            h->engine.step();
            // Gives the download and server threads real time to work; without it the frames could
            // run out before a loopback answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            h->engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The object must exist: the result of find is used without a check, so assert active(name)
    // first where that is in doubt.
    static Vec2 screenOf(const char* name) {
        return Camera::main().worldToScreen(Engine::get().find(name)->position());
    }
    void tap(const char* name) {
        Input::injectClick(screenOf(name));
        // The frames let the click, and the events it leads to, be handled before the caller
        // checks anything.
        frames(2);
    }
    // False both for an object that doesn't exist and for one hidden by itself or by a parent, so
    // a negative check doesn't tell the two apart.
    static bool active(const char* name) {
        SceneObject* o = Engine::get().find(name);
        return o && o->activeInHierarchy();
    }
    // The extra text is pasted in just before the closing brace, so it must begin with a comma: `,
    // "minSeconds": 2` adds a third member after picture and click. Banner and interstitial of one
    // network share the same p.png.
    void servePictureAd(const std::string& network, const std::string& format,
                        const std::string& extra = "") {
        ads.serve("/" + network + "/" + format + ".json",
                  {200, R"({"picture": "p.png", "click": "https://www.example.org/learn")" + extra +
                            "}"});
        ads.serve("/" + network + "/p.png", {200, tinyPng(), "image/png"});
    }

    testing_support::TempFolder data;
    AdServerFixture ads;
    Log::Capture log;
    std::unique_ptr<media_test::Headless> h;
};

// Records events in the order they are reported, each with the number that was given to load. The
// callback keeps a pointer to this object, so it must stay in place for as long as an ad can still
// report to it.
struct KidsEvents {
    std::vector<std::pair<int, KidsAdEvent>> got;
    KidsAdCallback callback() {
        return [this](int p, KidsAdEvent e) { got.emplace_back(p, e); };
    }
    int count(KidsAdEvent e) const {
        int n = 0;
        for (auto& g : got) n += g.second == e;
        return n;
    }
    bool saw(KidsAdEvent e) const { return count(e) > 0; }
};

}  // namespace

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
    // Either outcome ends the wait, so a failed load is reported at once with its own message by
    // the next assert instead of running out of frames.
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
    // The whole set is compared, not just the expected names looked up, so a new parameter in the
    // request fails the test until it is listed here.
    EXPECT_EQ(keys, (std::set<std::string>{"child_directed", "max_ad_content_rating", "test",
                                           "unit", "width", "height"}));
    EXPECT_EQ(req.get_param_value("child_directed"), "1");
    EXPECT_EQ(req.get_param_value("max_ad_content_rating"), "G");
    EXPECT_EQ(req.get_param_value("test"), "1");
    // Goes over every recorded request, the one for the picture included.
    for (auto& r : seen) EXPECT_FALSE(r.has_header("Cookie")) << r.path;
    EXPECT_TRUE(
        log.contains("ad request general banner " + ads.server.url("/general/banner.json?")));

    // Across the bottom, no taller than the strip below the answers, above the game.
    SceneObject* bar = Engine::get().find("AdBanner");
    // This h is the banner's height and hides the fixture's engine h for the rest of the test.
    float h = AdLayer::bannerHeight();
    EXPECT_GT(h, 0.3f);
    EXPECT_LE(h, AdLayer::kMaxBannerHeight);
    // The bar's position is its centre, so half its height below that is its lower edge, which
    // must lie on the bottom of the camera's view.
    EXPECT_NEAR(bar->position().y - h / 2, Camera::main().viewMin().y, 1e-3);
    EXPECT_EQ(Input::hitTest({512, 766}), Engine::get().find("AdBannerPicture"));

    banner.hide();
    EXPECT_FALSE(AdLayer::bannerShown());
    banner.show();  // the loaded ad comes back without a new request
    EXPECT_TRUE(AdLayer::bannerShown(&banner));
    EXPECT_EQ(ads.count("/general/banner.json"), 1);

    // A screen with controls along the bottom edge keeps it away while it is up.
    SceneObject& screen = Engine::get().createObject("GrownUpsScreen");
    // No frame is run between this and the check: the banner has to disappear at once, and come
    // back at once when the screen is destroyed.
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

    // 1.5 s is short of the served minimum of 2 s, and the further 0.6 s makes 2.1 s, just past
    // it.
    h->engine.advance(1.5);
    EXPECT_FALSE(active("AdClose"));
    h->engine.advance(0.6);
    ASSERT_TRUE(active("AdClose"));
    tap("AdClose");
    // Extra frames after the tap, so that a second close event arriving late would be caught by
    // the count below.
    frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdLayer::fullScreenShown());
    EXPECT_EQ(log.count("ad closed general interstitial"), 1);
}

// Each bad answer is a failed load with a message; nothing is kept as loaded.
TEST_F(AdSdkTest, BadAnswersBecomeFailedLoads) {
    // A real video, so that its first 700 bytes begin like a proper file and the load has to fail
    // on what is absent after them.
    const std::string video = houseVideo();
    // One row of the table: the routes to serve, the single event expected and a piece of the log
    // line. An empty message skips the log check, as for the empty answers, which are reported as
    // adEmpty.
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
         "ad video"},
        {"video cut short",
         "video",
         {{"/kids/video.xml", {200, vast("v.webm"), "text/xml"}},
          {"/kids/v.webm", {200, video.substr(0, 700), "video/webm"}}},
         KidsAdEvent::adFailedToLoad,
         "ad video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, because the throttle would otherwise make this load wait for
        // the previous case's failure.
        fresh();
        // Shorter than the 3000 ms delay of the timeout case, so that load gives up before its
        // answer comes.
        Settings::set("web.totalTimeout", "0.5");
        {
            std::lock_guard lock(ads.mutex);
            // The routes of the case before must go: the 404 case serves nothing and would
            // otherwise get the empty answer left under the same path.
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
            // Both pieces must be in the same line, so a failure logged for one reason can't be
            // matched by text from another line.
            for (auto& l : log.lines())
                logged = logged || (l.find("ad load failed kids") != std::string::npos &&
                                    l.find(c.message) != std::string::npos);
            EXPECT_TRUE(logged) << c.message;
        }
        // The child's game goes on: a show now fails politely.
        events.got.clear();
        isVideo ? KidsVideoAd::play(11) : KidsInterstitialAd::play(11);
        // The failure to show is queued and reported with the next frame, not inside play.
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
    // The reload is made from inside the failure report itself, so each failure asks again with no
    // pause of its own and only the SDK's waits limit the requests.
    KidsInterstitialAd::setCallback([&](int p, KidsAdEvent e) {
        events.got.emplace_back(p, e);
        if (e == KidsAdEvent::adFailedToLoad) KidsInterstitialAd::load(p);  // as the adapter does
    });
    KidsInterstitialAd::load(5);
    // 12 s of game time: requests at about 0, 1, 3 and 7 s, not one per frame.
    frames(360);
    int storm = ads.count("/kids/interstitial.json");
    // The waits add up to requests at 0, 1, 1 + 2 = 3 and 3 + 4 = 7 s; the next, 8 s later, falls
    // at 15 s, outside the 12 s. Four are expected, with one either way for the time the downloads
    // take.
    EXPECT_GE(storm, 3);
    EXPECT_LE(storm, 5);
    EXPECT_TRUE(log.contains("ad kids/interstitial waits 4 s before the next request"));

    servePictureAd("kids", "interstitial");
    // The SDK is still in its wait of about 8 s, so the picture is asked for only when that ends.
    // 900 frames are 30 s of game time, which leaves room for it.
    ASSERT_TRUE(until([&] { return events.saw(KidsAdEvent::adLoaded); }, 900));
    EXPECT_TRUE(KidsInterstitialAd::hasAdAvailable(5));

    // After the success, the first failure waits 1 s again.
    KidsInterstitialAd::play(5);
    frames(1);
    AdLayer::closeFullScreen();
    ads.serve("/kids/interstitial.json", {500, "down"});
    // The log already holds a 1 s wait from the start of the storm, which would satisfy the checks
    // below without a new failure.
    log.clear();
    KidsInterstitialAd::load(5);
    ASSERT_TRUE(until([&] { return log.contains("waits"); }));
    EXPECT_TRUE(log.contains("ad kids/interstitial waits 1 s before the next request"));
}

TEST_F(AdSdkTest, HouseVideoPlaysWithSoundEndsAndCloses) {
    // Replaces the loopback address set by fresh(), so it has to come after SetUp. The ad and its
    // video are then read from the game's own assets.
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
    // Together with the 1 s above this makes 5.2 s, just past the 5 s before closing is allowed
    // and still before the video's end. The next 1.5 s reach about 6.7 s, past the end.
    h->engine.advance(4.2);
    EXPECT_TRUE(active("AdClose"));
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 0);
    h->engine.advance(1.5);
    EXPECT_EQ(events.count(KidsAdEvent::adEnded), 1);
    EXPECT_TRUE(AdLayer::fullScreenShown());  // the child closes it
    tap("AdClose");
    EXPECT_EQ(events.count(KidsAdEvent::adClosed), 1);
    // The audio source was looked up before the close and is read after it, so this check needs
    // AdFullScreen to outlive the closing.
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
    // Later than the 5 s at which the close control appears in the test above, so its absence here
    // comes from disableCloseButton.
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
    // The result is kept instead of asserted here, because a failing ASSERT leaves the test at
    // once and would skip the next call, leaving the false library name in place for later tests.
    bool done = until([&] { return !events.got.empty(); });
    FfmpegLibrary::useNameForTesting("");
    ASSERT_TRUE(done);
    EXPECT_EQ(events.got[0].second, KidsAdEvent::adFailedToLoad);
    EXPECT_TRUE(log.contains("video library unavailable"));
}

TEST_F(AdSdkTest, ATappedAdOpensOnlyAfterAGrownUpsYear) {
    // Both ends of the accepted years are fixed, so the outcome doesn't depend on the current
    // date: 1980 lies between them, while 2020 is past the upper one.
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
    // Checked before a frame has run: the second answer must be queued, not reported from inside
    // load.
    EXPECT_EQ(events.got.size(), 1u);
    frames(1);
    EXPECT_EQ(events.got.back().second, KidsAdEvent::adAlreadyLoaded);
    banner.play();
    frames(1);
    EXPECT_EQ(events.got.back().second, KidsAdEvent::adShown);

    // Looks the field up anew on each use, so no pointer is kept from one opening of the question
    // to the next.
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
    // Ends the typing without submitting, so the question stays open with a passing year in it.
    field()->endEdit();
    frames(1);
    EXPECT_TRUE(active("AdGrownUps"));
    tap("AdGrownUpsClose");
    // Nothing clears the list of opened addresses, so this one check covers all the wrong years
    // and both closings above.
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

    // Unlike hide() on BannerView, which keeps its ad for the next show, this also gives up the
    // loaded ad.
    banner.close();
    EXPECT_FALSE(AdLayer::bannerShown());
    EXPECT_FALSE(banner.hasAdAvailable());
}

TEST_F(AdSdkTest, WithAdsSwitchedOffNoRequestLeaves) {
    Settings::set("ads.enabled", "false");
    // A working ad is served on purpose, so that the absence of requests can only come from the
    // switch.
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
    // Both SDKs point at this one server, so an empty list covers the two of them.
    EXPECT_TRUE(ads.seen().empty());
    EXPECT_FALSE(log.contains("ad request"));
}
