// The ad configuration feed against a loopback server and file addresses: what is cached, what
// version is remembered, what the weights and banner flags become, and what is set up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/fake_ad_adapters.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"
#include "support/local_server.h"

using namespace platform;
using ads::AdManager;
namespace fs = std::filesystem;

namespace {

// The weights add up to 99, and each is different so that a mix-up shows. One banner flag is the
// text "True" and the other a JSON false, so both forms are read. Tests compare the cache file
// with this text exactly, line breaks included.
const std::string kFeed = R"({"update": "v2",
  "interstitial": {"admob": 40, "saVideo": 35, "saIntertitial": 24},
  "banners": {"admobBanner": "True", "saBanner": false}})";

// What one start of the game made of the feed.
struct Outcome {
    std::vector<std::string> calls;  // what the adapters were asked, in order
    int admob = 0, saInterstitial = 0, saVideo = 0;
    bool admobBanner = false, saBanner = false;
    std::vector<std::string> log;

    // Matches whole lines only, so the expected text must include any trailing blank, as in "added
    // to load ".
    bool logged(const std::string& line) const {
        for (auto& l : log)
            if (l == line) return true;
        return false;
    }
    // Lines a child's parent would call errors: none may come from a feed that went wrong.
    int complaints() const {
        int n = 0;
        // Searching backwards from position 0 can only match at the start of a line, so "error:"
        // further along does not count.
        for (auto& l : log) n += l.rfind("error:", 0) == 0 || l.rfind("warning:", 0) == 0;
        return n;
    }
};

// Calls are compared as whole lists, so a missing, extra or reordered call fails the test. Both
// setups load the general interstitial; they differ in whose banner starts.
const std::vector<std::string> kGeneralSetup = {"StartBanners", "InitAds", "LoadAdmobInterstitual"};
const std::vector<std::string> kChildrenSetup = {"SuperAStartBanners", "LoadAdmobInterstitual"};

class AdFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::reset();
        // mkdtemp writes the folder's real name over the six X's, so this has to be a writable
        // array and not a string constant.
        char pattern[] = "/tmp/littleparrot-feed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data = pattern;
        // The folder is redirected before the preferences are reloaded, so the reload already
        // happens with the test's own empty folder in place.
        DataFolder::setOverride(data);
        Preferences::reload();
        // Runs ahead of every route and only counts; returning Unhandled lets the request go on to
        // its real handler. That handler therefore finds its own request already counted, which
        // the "/flaky" route relies on.
        server.http.set_pre_routing_handler(
            [this](const httplib::Request& req, httplib::Response&) {
                // Handlers run on the server's threads while the test reads the counts on its own.
                std::lock_guard lock(mutex);
                ++hits[req.path];
                return httplib::Server::HandlerResponse::Unhandled;
            });
        serve("/feed", 200, kFeed);
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        server.stop();
        Settings::reset();
        DataFolder::setOverride({});
        Preferences::reload();
        // With an error code passed in, a failed removal is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    void serve(const std::string& path, int status, std::string body) {
        // The body is captured by value because the route goes on answering long after this call
        // has returned.
        server.http.Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    // Counts add up over the whole test, not per start, so a test with several starts compares
    // against a running total.
    int hitsOf(const std::string& path) {
        std::lock_guard lock(mutex);
        return hits[path];
    }
    std::optional<std::string> cache() { return DataFolder::readText(AdManager::kCacheFile); }

    // One start of the game: a fresh engine with the ad manager (editor values 1/2/3, the
    // general banner) and both fake adapters, run until the feed has been dealt with and the
    // banner's second has passed.
    Outcome start(const std::string& url) {
        Outcome out;
        // Tests store a version just before calling start and rely on it surviving this reload.
        Preferences::reload();
        Log::Capture capture;
        // The fake adapters keep a pointer to this list, so it is declared outside the engine's
        // block and outlives them.
        AdCalls calls;
        {
            Engine engine;
            auto& o = engine.createObject("AdManager");
            auto& ads = o.add<AdManager>();
            // The address and the weights must be in place before the first step, which starts the
            // manager. The values 1, 2 and 3 differ so that an untouched or swapped weight can be
            // recognised afterwards.
            ads.url = url;
            ads.AdmobWeight = 1;
            ads.SuperAIntertitialWeight = 2;
            ads.SuperAVideoWeight = 3;
            o.add<FakeGeneral>().calls = &calls;
            o.add<FakeChildren>().calls = &calls;
            engine.step();  // starts: the download is on its way
            // Downloads take real time, so each pass sleeps a millisecond and then steps the
            // engine to let it handle what arrived. A second fetch has to be under way by the end
            // of the step that handled the first, or the loop ends between them. The limit of 5000
            // passes keeps a stuck download from hanging the test.
            for (int i = 0; i < 5000 && Web::activeCount() > 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                engine.step();
            }
            engine.advance(1.2);
            // Copied out inside the block, since the manager goes away with the engine.
            out.admob = ads.AdmobWeight;
            out.saInterstitial = ads.SuperAIntertitialWeight;
            out.saVideo = ads.SuperAVideoWeight;
            out.admobBanner = ads.admobBanner;
            out.saBanner = ads.saBanner;
        }
        out.calls = calls.list;
        // Taken after the engine is gone, so complaints() also covers lines logged while it shuts
        // down.
        out.log = capture.lines();
        return out;
    }

    fs::path data;
    std::mutex mutex;
    std::map<std::string, int> hits;
    // Declared last and so destroyed first: its handlers use the mutex and the counts above.
    LocalServer server;
};

TEST_F(AdFeedTest, FirstRunCachesTheFeedAndLaterRunsReadTheCachedCopy) {
    Outcome first = start(server.url("/feed"));
    EXPECT_EQ(Preferences::getString(AdManager::kVersionKey), "v2");
    EXPECT_EQ(cache(), kFeed);
    EXPECT_EQ(hitsOf("/feed"), 1);  // the cached copy is read back, not fetched again
    EXPECT_EQ(first.admob, 40);
    EXPECT_EQ(first.saInterstitial, 24);
    EXPECT_EQ(first.saVideo, 35);
    EXPECT_TRUE(first.admobBanner);
    EXPECT_FALSE(first.saBanner);
    EXPECT_EQ(first.calls, kGeneralSetup);
    for (const char* line : {"good", "added to load ", "added to load  Admob - True SA - False",
                             "Admob Banner : True", "SA Banner : False", "Admob Weight : 40",
                             "SA Video Weight : 35", "SA Intertitial Weight : 24"})
        EXPECT_TRUE(first.logged(line)) << line;

    // Same "update" text: the cached copy is neither rewritten nor doubted, even when it
    // differs from what the server has now.
    const std::string cached = R"({"update": "v2", "interstitial": {"admob": 11,
        "saVideo": 13, "saIntertitial": 12}, "banners": {"admobBanner": false,
        "saBanner": "True"}})";
    ASSERT_TRUE(DataFolder::writeText(AdManager::kCacheFile, cached));
    Outcome later = start(server.url("/feed"));
    EXPECT_EQ(cache(), cached);
    EXPECT_EQ(later.admob, 11);
    EXPECT_EQ(later.saInterstitial, 12);
    EXPECT_EQ(later.saVideo, 13);
    EXPECT_EQ(later.calls, kChildrenSetup);
    EXPECT_TRUE(later.logged("Admanager SA Start Banners"));

    // Offline: the cached copy is not used; the editor values and the general banner are.
    Settings::set("net.offline=true");
    Outcome offline = start(server.url("/feed"));
    // One fetch by the first start and one by the second; the offline start adds none.
    EXPECT_EQ(hitsOf("/feed"), 2);
    EXPECT_EQ(offline.admob, 1);
    EXPECT_EQ(offline.saInterstitial, 2);
    EXPECT_EQ(offline.saVideo, 3);
    EXPECT_EQ(offline.calls, kGeneralSetup);
    EXPECT_FALSE(offline.logged("good"));
}

TEST_F(AdFeedTest, AMissingOrDamagedCacheIsFetchedAgain) {
    struct Case {
        const char* name;
        std::optional<std::string> cached;
    };
    const Case cases[] = {{"no cached copy", std::nullopt},
                          {"damaged copy", std::string(R"({"update": "v2", "interst)")},
                          {"empty copy", std::string()}};
    int fetched = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored version already equals the feed's, so only the state of the cached copy can
        // cause another fetch.
        Preferences::setString(AdManager::kVersionKey, "v2");
        // The case before left a good copy behind; without this the "no cached copy" case would
        // depend on its place in the list.
        DataFolder::remove(AdManager::kCacheFile);
        if (c.cached) {
            ASSERT_TRUE(DataFolder::writeText(AdManager::kCacheFile, *c.cached));
        }
        Outcome run = start(server.url("/feed"));
        // Each start fetches twice: once to learn the version, and again because the copy cannot
        // be used. The totals run 2, 4, 6.
        fetched += 2;
        EXPECT_EQ(hitsOf("/feed"), fetched);
        EXPECT_EQ(cache(), kFeed);
        EXPECT_EQ(run.admob, 40);
        EXPECT_EQ(run.calls, kGeneralSetup);
        EXPECT_EQ(run.complaints(), 0);
    }
}

TEST_F(AdFeedTest, AVersionStoredByTheOtherFeedRewritesTheCache) {
    Preferences::setString(AdManager::kVersionKey, "promo-7");
    // This copy is valid JSON but has no weights, so reading it instead of the new feed would not
    // give 40 below.
    ASSERT_TRUE(DataFolder::writeText(AdManager::kCacheFile, R"({"update": "v1"})"));
    Outcome run = start(server.url("/feed"));
    EXPECT_EQ(Preferences::getString(AdManager::kVersionKey), "v2");
    EXPECT_EQ(cache(), kFeed);
    EXPECT_EQ(run.admob, 40);
}

TEST_F(AdFeedTest, TheSecondDownloadMustSucceedToBeCached) {
    // Version known, no cached copy: the second fetch answers with an error page that is JSON.
    server.http.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
        // The request being answered is already counted, so the first one sees 1 and the second
        // sees 2.
        bool first = hitsOf("/flaky") == 1;
        res.status = first ? 200 : 404;
        res.set_content(first ? kFeed : R"({"error": "not found"})", "application/json");
    });
    Preferences::setString(AdManager::kVersionKey, "v2");
    Outcome run = start(server.url("/flaky"));
    EXPECT_EQ(hitsOf("/flaky"), 2);
    EXPECT_FALSE(cache());
    // The good text of the first answer is not used in place of the failed second one: nothing is
    // set up and the weight stays at its editor value.
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(run.admob, 1);
}

TEST_F(AdFeedTest, FailuresLeaveThePreviousValuesAndTheGameAlone) {
    // Half a second in all for a download, so that "/slow", which waits three seconds, runs out of
    // time.
    Settings::set("web.totalTimeout=0.5");
    // The body is a perfectly good feed, so only the status can make this one fail.
    serve("/missing", 404, kFeed);
    serve("/broken", 500, "oops");
    serve("/html", 200, "<html><body>Welcome</body></html>");
    // Leading blanks are legal in JSON, so the content is not what makes this one fail.
    serve("/big", 200, std::string(20 * 1024 * 1024, ' ') + kFeed);
    serve("/no-update", 200, R"({"interstitial": {"admob": 40}})");
    serve("/letters", 200, R"({"update": "v2", "interstitial": {"admob": 40,
        "saVideo": "lots", "saIntertitial": 24}, "banners": {"admobBanner": "True",
        "saBanner": false}})");
    serve("/fraction", 200, R"({"update": "v2", "interstitial": {"admob": 40.5}})");
    serve("/no-banner", 200, R"({"update": "v2", "interstitial": {"admob": 40,
        "saVideo": 35, "saIntertitial": 24}, "banners": {"saBanner": "True"}})");
    server.http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        server.pause(std::chrono::seconds(3));
        res.set_content(kFeed, "application/json");
    });
    server.http.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
        // Announces 50 bytes more than the feed holds, sends 20 and then gives up, so the
        // connection ends in the middle of the body.
        res.set_content_provider(kFeed.size() + 50, "application/json",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(kFeed.data(), 20);
                                     return false;
                                 });
    });
    // Started only to obtain an address and then stopped, so that nothing listens there and the
    // connection is refused.
    LocalServer closed;
    ASSERT_TRUE(closed.start());
    const std::string refused = closed.url("/feed");
    closed.stop();

    struct Case {
        std::string url;
        std::vector<std::string> calls;  // the download failed: set up from what is there
        int admob, saInterstitial, saVideo;
        bool versionKept;  // the feed's version was stored and its text cached
    };
    const std::vector<std::string> none;
    // Values are taken over one by one: admob, saVideo, saIntertitial, then the banner flags.
    // "/letters" stops at "lots", which leaves 40 beside the old 2 and 3. "/fraction" stops at
    // 40.5 and changes nothing. "/no-banner" has all three weights but stops at the absent
    // admobBanner. The version and the cache are stored before this reading, so they are kept even
    // then.
    const Case cases[] = {
        {server.url("/missing"), kGeneralSetup, 1, 2, 3, false},
        {server.url("/broken"), kGeneralSetup, 1, 2, 3, false},
        {refused, kGeneralSetup, 1, 2, 3, false},
        {server.url("/slow"), kGeneralSetup, 1, 2, 3, false},
        {server.url("/truncated"), kGeneralSetup, 1, 2, 3, false},
        {server.url("/big"), kGeneralSetup, 1, 2, 3, false},
        {"", kGeneralSetup, 1, 2, 3, false},
        // Arrived but unusable: reading stops where it fails, nothing is set up.
        {server.url("/html"), none, 1, 2, 3, false},
        {server.url("/no-update"), none, 1, 2, 3, false},
        {server.url("/letters"), none, 40, 2, 3, true},
        {server.url("/fraction"), none, 1, 2, 3, true},
        {server.url("/no-banner"), none, 40, 24, 35, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case starts with no version and no copy, so whatever is found afterwards comes from
        // its own run.
        Preferences::deleteKey(AdManager::kVersionKey);
        DataFolder::remove(AdManager::kCacheFile);
        Outcome run = start(c.url);
        EXPECT_EQ(run.calls, c.calls);
        EXPECT_EQ(run.admob, c.admob);
        EXPECT_EQ(run.saInterstitial, c.saInterstitial);
        EXPECT_EQ(run.saVideo, c.saVideo);
        EXPECT_TRUE(run.admobBanner);
        // Still off after "/no-banner", whose saBanner is "True", because reading stopped before
        // reaching it.
        EXPECT_FALSE(run.saBanner);
        EXPECT_EQ(Preferences::getString(AdManager::kVersionKey), c.versionKept ? "v2" : "");
        EXPECT_EQ(cache().has_value(), c.versionKept);
        EXPECT_EQ(run.complaints(), 0);
    }
}

TEST_F(AdFeedTest, BannerFlagsAndWeightsReadFromTheirTextForm) {
    struct Case {
        const char* interstitial;
        const char* banners;
        int admob;
        bool admobBanner, saBanner;
        std::vector<std::string> calls;
    };
    // Weights may be numbers or digits in quotes. The text "True" turns a flag on, as JSON true
    // does, but "true" and "yes" do not. With both flags off, as in the second case, the general
    // banner is turned on after all; with both on, the general setup is the one that runs.
    const Case cases[] = {
        {R"("admob": "50", "saVideo": 0, "saIntertitial": "-0")", R"("admobBanner": "true",
          "saBanner": true)",
         50, false, true, kChildrenSetup},
        {R"("admob": 7, "saVideo": 0, "saIntertitial": 0)",
         R"("admobBanner": false, "saBanner": "False")", 7, true, false, kGeneralSetup},
        {R"("admob": 7, "saVideo": 0, "saIntertitial": 0)",
         R"("admobBanner": "True", "saBanner": "True")", 7, true, true, kGeneralSetup},
        {R"("admob": 7, "saVideo": 0, "saIntertitial": 0)", R"("admobBanner": 1,
          "saBanner": "yes")",
         7, true, false, kGeneralSetup},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banners);
        // The path doubles as the feed's "update" text, so "/case1" never matches the version
        // "/case0" left behind. With a shared version, later cases would read the first one's
        // cached copy.
        const std::string path = "/case" + std::to_string(n++);
        serve(path, 200,
              std::string(R"({"update": ")") + path + R"(", "interstitial": {)" + c.interstitial +
                  R"(}, "banners": {)" + c.banners + "}}");
        Outcome run = start(server.url(path));
        EXPECT_EQ(run.admob, c.admob);
        EXPECT_EQ(run.admobBanner, c.admobBanner);
        EXPECT_EQ(run.saBanner, c.saBanner);
        EXPECT_EQ(run.calls, c.calls);
    }
}

TEST_F(AdFeedTest, TheShippedFeedIsReadFromTheAssetFolder) {
    const std::string shipped = (Assets::root() / "feeds" / "ads.json").string();
    // The same file under both kinds of address; each must give the same result.
    for (const std::string& url : {std::string("asset://feeds/ads.json"), "file://" + shipped}) {
        SCOPED_TRACE(url);
        Preferences::deleteKey(AdManager::kVersionKey);
        DataFolder::remove(AdManager::kCacheFile);
        // Offline changes nothing for the game's own files.
        Settings::set("net.offline=true");
        Outcome run = start(url);
        EXPECT_TRUE(run.logged("good"));
        EXPECT_EQ(run.calls, kChildrenSetup);
        // Not more than a third of the ads from the general network.
        EXPECT_LE(run.admob, 33);
        // Each weight covers the next stretch of draws, which go up to 99. Weights of 30, 30 and
        // 30 would leave a draw of 95 without a network; a sum of 99 leaves none out.
        EXPECT_GE(run.admob + run.saInterstitial + run.saVideo, 99);  // no draw above the bands
        // The game's own file is cached just as a downloaded feed is.
        EXPECT_TRUE(cache());
    }
}

}  // namespace
