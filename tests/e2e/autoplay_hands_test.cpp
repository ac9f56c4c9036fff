// End-to-end without a finger: the bot plays a whole series of five questions, up to the
// sticker, in every activity with keys, with a game controller (SDL's virtual one, plugged in
// again in the middle of the second question) and with one switch (scanning).
#include <gtest/gtest.h>

#include <string>

#include "e2e/binary_run.h"

namespace {

struct Hands {
    const char* with;
    const char* extra;  // settings for the run
};
const Hands kHands[] = {
    {"keys", ""},
    {"controller", ""},
    // A brisk scan, so five questions fit the run.
    {"switch", " --set access.scanSeconds=1"},
};

// Game time for one series: five questions and the sticker at the pace of each hand.
constexpr double kSeconds = 240;

class PlayWithout : public ::testing::TestWithParam<int> {};

TEST_P(PlayWithout, AFingerASeriesOfFiveByKeysControllerAndSwitch) {
    const int activity = GetParam();
    for (const Hands& h : kHands) {
        SCOPED_TRACE(std::string(h.with) + " in activity " + std::to_string(activity));
        BinaryFolder folder("e2e-" + std::string(h.with) + std::to_string(activity));
        const BinaryRun run = runBinary(
            "--headless --trace --set net.offline=true --set ads.enabled=false --autoplay-with " +
            std::string(h.with) + h.extra + " --activity " + std::to_string(activity) +
            " --seconds " + std::to_string(kSeconds) + " --seed 5 --data-dir " + folder.dataDir());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (auto& l : run.starting("error: ")) ADD_FAILURE() << l;
        for (auto& l : run.starting("warning: autoplay")) ADD_FAILURE() << l;
        // No finger at all: every press came from a key.
        EXPECT_EQ(run.count("autoplay tap "), 0);
        EXPECT_EQ(run.count("autoplay drag "), 0);
        EXPECT_GE(run.count("focus "), 5);
        // Five questions answered, then the sticker.
        const int sticker = run.find("scene load StickerScene");
        EXPECT_GE(sticker, 0) << run.output.substr(
            run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        EXPECT_GE(run.count("msg CORRECTANSWER"), 5);
        if (std::string(h.with) == "controller") {
            EXPECT_EQ(run.count("controller added"), 2);
            EXPECT_EQ(run.count("controller removed"), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, PlayWithout, ::testing::Range(1, 7));

}  // namespace
