// End-to-end: the real binary, headless, with the autoplay bot and both ad networks served by a
// loopback ad server (the shipped house ads). Over a long run it shows banners, full-screen
// pictures of both networks and a video; the bot closes each as a child would, the next
// question starts once after each, and no ad load or video start stalls a frame. The run's
// frames wait for the downloads in flight (web.headlessWaits), so a busy machine plays the same
// run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "binary_run.h"
#include "support/local_server.h"

namespace {

namespace fs = std::filesystem;

const char* kFeed = R"({"update": "e2e-ads",
  "interstitial": {"admob": 34, "saVideo": 33, "saIntertitial": 32},
  "banners": {"admobBanner": "True", "saBanner": false}})";

std::string readAsset(const std::string& rel) {
    std::ifstream in(fs::path(LP_ASSETS) / rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool fullScreen(const std::string& line) {
    return line.find(" interstitial") != std::string::npos ||
           line.find(" video") != std::string::npos;
}

TEST(AdNetworksEndToEnd, AdsOfBothNetworksShowAndTheBotClosesEach) {
    LocalServer server;
    std::mutex mutex;
    std::vector<httplib::Request> requests;
    // Each network's folder of the shipped house ads, over HTTP.
    server.http.Get(R"(/(general|kids)/([a-z]+\.(json|xml|png|webm)))",
                    [&](const httplib::Request& req, httplib::Response& res) {
                        {
                            std::lock_guard lock(mutex);
                            requests.push_back(req);
                        }
                        const std::string ext = req.matches[3];
                        const char* type = ext == "json"  ? "application/json"
                                           : ext == "xml" ? "text/xml"
                                           : ext == "png" ? "image/png"
                                                          : "video/webm";
                        res.set_content(readAsset("ads/" + std::string(req.matches[1]) + "/" +
                                                  std::string(req.matches[2])),
                                        type);
                    });
    server.http.Get("/feed.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(kFeed, "application/json");
    });
    server.http.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    BinaryFolder folder("e2e-ad-networks");
    const BinaryRun run =
        runBinary("--headless --autoplay --trace --activity 0 --seed 7 --seconds 420 --data-dir " +
                  folder.dataDir() + " --set ads.feed=" + server.url("/feed.json") +
                  " --set net.probe=" + server.url("/probe") + " --set ads.general.server=" +
                  server.url("/general") + " --set ads.kids.server=" + server.url("/kids") +
                  " --set ads.activitiesBetweenAds=1 --set ads.scenesBetweenAds=1000"
                  // The networks' own behaviour, not the dose: no floor, no banner wait.
                  " --set ads.minSecondsBetweenFullScreen=0 --set ads.bannerDelaySeconds=0"
                  " --set ads.traceFrameTimes=true --set web.headlessWaits=true");
    server.stop();
    std::string tail;
    for (size_t i = run.lines.size() > 40 ? run.lines.size() - 40 : 0; i < run.lines.size(); ++i)
        tail += run.lines[i] + "\n";
    SCOPED_TRACE("last lines of the run:\n" + tail);

    EXPECT_EQ(run.exitCode, 0);
    for (auto& l : run.lines) {
        EXPECT_NE(l.rfind("error: ", 0), 0u) << l;
        EXPECT_EQ(l.find("nothing has changed"), std::string::npos) << l;
    }

    // Both networks, every format.
    for (const char* shown : {"ad shown general banner", "ad shown general interstitial",
                              "ad shown kids interstitial", "ad shown kids video"})
        EXPECT_GE(run.count(shown), 1) << shown;

    // Every request from the house: child-directed, G, nothing that names the child.
    {
        std::lock_guard lock(mutex);
        int answers = 0;
        for (auto& r : requests) {
            EXPECT_FALSE(r.has_header("Cookie")) << r.path;
            if (r.path.ends_with(".json") || r.path.ends_with(".xml")) {
                ++answers;
                EXPECT_EQ(r.get_param_value("child_directed"), "1") << r.path;
                EXPECT_EQ(r.get_param_value("max_ad_content_rating"), "G") << r.path;
            } else {
                EXPECT_TRUE(r.params.empty()) << r.path;
            }
        }
        EXPECT_GE(answers, 4);
    }

    // Each full-screen ad: shown, closed by the bot's tap on the close control, then the game
    // resumes with exactly one question before anything else is shown.
    int shownAt = -1, closes = 0;
    for (int i = 0; i < static_cast<int>(run.lines.size()); ++i) {
        const std::string& l = run.lines[i];
        if (l.rfind("ad shown ", 0) == 0 && fullScreen(l)) {
            EXPECT_EQ(shownAt, -1) << "two full-screen ads at once, line " << i;
            shownAt = i;
        } else if (l.rfind("ad closed ", 0) == 0) {
            ASSERT_GE(shownAt, 0) << "closed without being shown, line " << i;
            EXPECT_EQ(l.substr(10), run.lines[shownAt].substr(9));
            int tap = run.find("autoplay tap AdClose", shownAt);
            EXPECT_TRUE(tap > shownAt && tap < i) << "line " << i;
            // Until that question is over (or the child leaves the scene): one question starts.
            int end = -1;
            for (const char* stop :
                 {"msg QUESTIONOVER", "scene load ", "ad shown general interstitial",
                  "ad shown kids interstitial", "ad shown kids video"}) {
                int at = run.find(stop, i);
                if (at >= 0 && (end < 0 || at < end)) end = at;
            }
            int starts = 0;
            for (int j = i; j < (end < 0 ? static_cast<int>(run.lines.size()) : end); ++j)
                starts += run.lines[j] == "not to ads";
            if (end >= 0) {
                EXPECT_EQ(starts, 1) << "after the close at line " << i;
            }
            shownAt = -1;
            ++closes;
        }
    }
    EXPECT_GE(closes, 4);
    // The game resumes once per close, and once per ad that failed to show (the children's
    // flag is one for both formats, so it can promise the one that is not loaded): each of them
    // is followed by exactly one "Reset Game" before the next. The resume comes 0.3 s of game
    // time after the close, so the end of the run may fall in between for the last one only;
    // then nothing at all happens after it (a game that never resumed would still be there,
    // but the bot finds nothing to answer and the earlier closes would show it).
    std::vector<int> ends;
    for (int i = 0; i < static_cast<int>(run.lines.size()); ++i) {
        const std::string& l = run.lines[i];
        if (l.rfind("ad closed ", 0) == 0 || l.rfind("adFailedToShow for", 0) == 0)
            ends.push_back(i);
    }
    int resumes = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        const int until = k + 1 < ends.size() ? ends[k + 1] : static_cast<int>(run.lines.size());
        int n = 0;
        for (int j = ends[k]; j < until; ++j) n += run.lines[j] == "Reset Game";
        resumes += n;
        if (n == 0 && k + 1 == ends.size()) {
            for (int j = ends[k]; j < until; ++j)
                EXPECT_NE(run.lines[j].rfind("autoplay ", 0), 0u)
                    << "the game went on without resuming after line " << ends[k];
        } else {
            EXPECT_EQ(n, 1) << "resumes after line " << ends[k];
        }
    }
    EXPECT_EQ(run.count("Reset Game"), resumes);

    // No ad load, and no video getting ready to show, held up a frame: the longest frame of
    // each is short (in main-thread CPU time, so a loaded machine does not make it long).
    int measured = 0, started = 0;
    for (int i = run.find("scene load GameScene"); i >= 0 && i < static_cast<int>(run.lines.size());
         ++i) {
        const std::string& l = run.lines[i];
        size_t at = l.find(", longest ");
        bool load = l.rfind("ad loaded ", 0) == 0, start = l.rfind("ad started ", 0) == 0;
        if (!(load || start) || at == std::string::npos) continue;
        ++(load ? measured : started);
        EXPECT_LT(std::stod(l.substr(at + 10)), 250.0) << l;
    }
    EXPECT_GE(measured, 4);
    EXPECT_GE(started, 1);
}

}  // namespace
