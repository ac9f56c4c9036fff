// The dose a child meets, end to end: the bot plays everything for twenty minutes of game time
// with the shipped ad settings and the network up (a loopback probe; the house ads are read
// from the asset folder). The trace is read for how many full-screen ads came, how long the
// banner was in view and how many questions were finished, and for where each ad fell: after
// a finished question, never over one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "support/local_server.h"

namespace {

constexpr double kMinutes = 20;
constexpr double kSeconds = kMinutes * 60;

bool fullScreenShown(const std::string& l) {
    return l.rfind("ad shown ", 0) == 0 &&
           (l.find(" interstitial") != std::string::npos || l.find(" video") != std::string::npos);
}

TEST(AdDoseEndToEnd, TwentyMinutesOfPlayMeetTheChildrenFirstDose) {
    LocalServer server;
    std::atomic<int> probes{0};
    server.http.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        ++probes;
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    BinaryFolder folder("e2e-ad-dose");
    const BinaryRun run =
        runBinary("--headless --autoplay --trace --activity 0 --seed 11 --seconds " +
                  std::to_string(static_cast<int>(kSeconds)) + " --data-dir " + folder.dataDir() +
                  " --set net.probe=" + server.url("/probe"));
    server.stop();
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(
        run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    ASSERT_GE(probes.load(), 1);

    // What the child met.
    std::vector<double> adTimes;
    for (const auto& l : run.lines) {
        double t = 0;
        if (std::sscanf(l.c_str(), "ad full-screen at %lf s", &t) == 1) adTimes.push_back(t);
    }
    const int shown =
        static_cast<int>(std::count_if(run.lines.begin(), run.lines.end(), fullScreenShown));
    const int finished = run.count("msg QUESTIONOVER");
    const int right = run.count("msg CORRECTANSWER");
    double bannerSeconds = -1;
    for (const auto& l : run.lines)
        std::sscanf(l.c_str(), "ad banner shown for %lf s", &bannerSeconds);
    std::cout << "in " << kMinutes << " minutes: " << shown << " full-screen ads, banner in view "
              << bannerSeconds << " s (" << static_cast<int>(100 * bannerSeconds / kSeconds)
              << " %), " << finished << " finished questions\n";

    // The floor: the first not before four minutes, then at least four minutes apart, and so
    // at most five in twenty minutes; and the ads do come.
    ASSERT_EQ(static_cast<int>(adTimes.size()), shown);
    EXPECT_GE(shown, 2);
    EXPECT_LE(shown, static_cast<int>(kSeconds / 240));
    for (size_t i = 0; i < adTimes.size(); ++i) {
        EXPECT_GE(adTimes[i] - (i ? adTimes[i - 1] : 0.0), 240.0) << "ad " << i + 1;
    }

    // The banner: not in the first two minutes, and never while a full-screen ad is up.
    EXPECT_GT(bannerSeconds, 0);
    EXPECT_LE(bannerSeconds, kSeconds - 120);

    // Every finished question counted once: each right answer is followed by its question's
    // QUESTIONOVER before any scene loads, the sticker scene after a fifth answer included;
    // only a child who leaves during the celebration (home) takes the question along.
    EXPECT_GE(finished, 60);
    int counted = 0;
    for (size_t i = 0; i < run.lines.size(); ++i) {
        if (run.lines[i].rfind("msg CORRECTANSWER", 0) != 0) continue;
        for (size_t j = i + 1; j < run.lines.size(); ++j) {
            const std::string& next = run.lines[j];
            if (next.rfind("msg QUESTIONOVER", 0) == 0) {
                ++counted;
                break;
            }
            if (next.rfind("scene load ", 0) == 0) {
                EXPECT_NE(next, "scene load StickerScene")
                    << "line " << j + 1 << ": the fifth question went uncounted";
                break;
            }
        }
    }
    EXPECT_EQ(counted, finished);
    EXPECT_GE(counted, right - 10);

    // Each full-screen ad comes after a finished question or as a scene starts (none since the
    // last question started) and no question starts, nor its prompt plays, until it has closed.
    int lastStart = -1, lastOver = -1;
    bool adUp = false;
    for (int i = 0; i < static_cast<int>(run.lines.size()); ++i) {
        const std::string& l = run.lines[static_cast<size_t>(i)];
        if (l == "not to ads") {
            EXPECT_FALSE(adUp) << "line " << i + 1 << ": a question started under an ad";
            lastStart = i;
        }
        if (l.rfind("msg QUESTIONOVER", 0) == 0) lastOver = i;
        // A new scene has no question under way (home was pressed in the middle of one): an
        // ad as a game starts is between questions.
        if (l.rfind("scene load ", 0) == 0) lastStart = -1, lastOver = i;
        if (l.rfind("audio play QuestionAudio", 0) == 0) {
            EXPECT_FALSE(adUp) << "line " << i + 1 << ": a prompt played under an ad";
        }
        if (fullScreenShown(l)) {
            EXPECT_GT(lastOver, lastStart) << "line " << i + 1 << ": an ad over a question";
            adUp = true;
        }
        if (l.rfind("ad closed ", 0) == 0 && l.find(" banner") == std::string::npos) adUp = false;
    }
}

}  // namespace
