// End-to-end: the real binary, headless, with the autoplay bot, reads its ad configuration from
// a loopback server and asks for ads as they fall due while the child keeps playing (the ad
// servers are a closed loopback port here, so nothing loads and none is shown). With ads
// switched off, nothing at all is fetched, probed, loaded or logged for ads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "e2e/binary_run.h"
#include "support/local_server.h"

namespace {

const char* kFeed = R"({"update": "e2e-1",
  "interstitial": {"admob": 40, "saVideo": 35, "saIntertitial": 24},
  "banners": {"admobBanner": "True", "saBanner": false}})";

// The bot plays everything for four minutes of game time in a data folder of its own.
BinaryRun runGame(const std::string& arguments) {
    BinaryFolder folder("e2e-ads");
    return runBinary(
        "--headless --autoplay --trace --activity 0 --seed 5 --seconds 240 "
        "--data-dir " +
        folder.dataDir() + " " + arguments);
}

TEST(AdFeedEndToEnd, TheFeedIsReadAndDueAdsAreAskedForWhileTheChildPlays) {
    LocalServer server;
    std::atomic<int> feedRequests{0}, probes{0};
    server.http.Get("/ads.json", [&](const httplib::Request&, httplib::Response& res) {
        ++feedRequests;
        res.set_content(kFeed, "application/json");
    });
    server.http.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        ++probes;
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    const std::string feed = server.url("/ads.json");
    const BinaryRun run =
        runGame("--set ads.feed=" + feed + " --set net.probe=" + server.url("/probe") +
                " --set ads.activitiesBetweenAds=2 --set ads.minSecondsBetweenFullScreen=0"
                " --set ads.general.server=http://127.0.0.1:9/general"
                " --set ads.kids.server=http://127.0.0.1:9/kids");
    server.stop();
    std::string tail;
    for (size_t i = run.lines.size() > 30 ? run.lines.size() - 30 : 0; i < run.lines.size(); ++i)
        tail += run.lines[i] + "\n";
    SCOPED_TRACE("last lines of the run:\n" + tail);

    EXPECT_EQ(run.exitCode, 0);
    for (auto& l : run.lines) EXPECT_NE(l.rfind("error: ", 0), 0u) << l;

    // One fetch of the feed, read and logged.
    EXPECT_EQ(feedRequests.load(), 1);
    EXPECT_EQ(run.count("net get " + feed), 1);
    EXPECT_EQ(run.count("net done " + feed + " 1"), 1);
    EXPECT_EQ(run.count("good"), 1);
    for (const char* line :
         {"Admob Weight : 40", "SA Video Weight : 35", "SA Intertitial Weight : 24",
          "added to load  Admob - True SA - False"})
        EXPECT_EQ(run.count(line), 1) << line;
    // The menu's probe answered yes.
    EXPECT_GE(probes.load(), 1);
    EXPECT_GE(run.count("yes net"), 1);

    // Ads fell due and were asked for; the questions went on after the first request.
    const int asked = run.count("Going Admob Ads") + run.count("Going SA Ads Interstitial") +
                      run.count("Going SA Ads Video");
    EXPECT_GE(asked, 2);
    int firstAsk = run.find("Going ");
    ASSERT_GE(firstAsk, 0);
    int questionsAfter = 0;
    for (size_t i = static_cast<size_t>(firstAsk); i < run.lines.size(); ++i)
        questionsAfter += run.lines[i].rfind("msg QUESTIONOVER", 0) == 0;
    EXPECT_GE(questionsAfter, 3);
    EXPECT_EQ(run.count("toads"), 0);  // nothing answered, so no question was held back
}

// Switched off means switched off: no feed, no probe, no ad load and not one line about ads,
// however long the child plays.
TEST(AdFeedEndToEnd, SwitchedOffSendsLoadsAndLogsNothingForAds) {
    LocalServer server;
    std::atomic<int> requests{0};
    server.http.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content("{}", "application/json");
    });
    ASSERT_TRUE(server.start());
    const BinaryRun run = runGame(
        "--set ads.feed=" + server.url("/ads.json") + " --set net.probe=" + server.url("/probe") +
        " --set ads.general.server=" + server.url("/general") +
        " --set ads.kids.server=" + server.url("/kids") + " --set ads.enabled=false");
    server.stop();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(requests.load(), 0) << "nothing was sent";
    EXPECT_GE(run.count("msg QUESTIONOVER"), 10) << "the child played";
    const std::string ours = server.url("/");
    for (const auto& l : run.lines) {
        EXPECT_NE(l.rfind("ad ", 0), 0u) << l;  // ad request / shown / closed
        EXPECT_EQ(l.find(ours), std::string::npos) << l;
        for (const char* about : {"adFailedToLoad", "Ad loaded", "Admob", "SA ", "Going ",
                                  "yes net", "no net", "ads feed", "Ads Closed"})
            EXPECT_EQ(l.find(about), std::string::npos) << l;
    }
}

}  // namespace
