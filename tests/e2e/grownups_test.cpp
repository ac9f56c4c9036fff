// End-to-end: the real binary, headless, driven by an input script through the grown-ups'
// screen. A wrong year opens nothing; a right one opens exactly the address asked for.
#include <gtest/gtest.h>

#include "e2e/binary_run.h"

namespace {

const std::string kStore = "open appstream://org.littleparrot.game";
const std::string kMail =
    "open mailto:placeholder@example.org?subject=Feedback%20for%20Little%20Parrot%20Gplay"
    "&body=Your%20Message%3A";

BinaryRun grownUps(const BinaryFolder& folder, const std::string& script, double seconds,
                   const std::string& data) {
    const auto file = folder.write("script.txt", script);
    return runBinary("--headless --trace --seed 2 --set net.offline=true --seconds " +
                     std::to_string(seconds) + " --data-dir " + data + " --input " + file.string());
}

TEST(GrownUpsEndToEnd, RateAndContactOnlyBehindTheRightYear) {
    BinaryFolder folder("e2e-gate");
    const auto run = grownUps(folder,
                              "1.0 tap SettingsButton\n"
                              "1.8 tap settingOpen\n"
                              "2.5 tap rateme\n"
                              "3.0 type 2019          # a child's year\n"
                              "3.2 tap ParentGateOk\n"
                              "4.5 tap rateme\n"
                              "5.0 tap Key1\n"
                              "5.1 tap Key9\n"
                              "5.2 tap Key8\n"
                              "5.3 tap Key4\n"
                              "5.6 tap ParentGateOk\n"
                              "6.5 tap contactus\n"
                              "7.0 type 1975\n"
                              "7.1 key Return\n",
                              8.5, folder.dataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The wrong year: the panel shakes and closes, and nothing opens.
    const int wrong = run.find("Year Entered Wrong");
    ASSERT_GE(wrong, 0) << run.output;
    EXPECT_GE(run.find("msg OnShakeParent int 0"), 0);
    const int secondAsk = run.find("msg PARENTGATE string RATING", run.find("press rateme", wrong));
    ASSERT_GT(secondAsk, wrong);
    EXPECT_EQ(run.find("open ", 0), run.find("open ", secondAsk)) << "nothing opened before";

    // The right year on the number pad: the gate passes, then the store page of this app.
    const int pass = run.find("gate pass RATING");
    ASSERT_GT(pass, secondAsk);
    const int store = run.find(kStore);
    EXPECT_GT(store, pass);
    EXPECT_EQ(run.count("open "), 2) << run.output;

    // Typed on the keyboard with Return: the feedback e-mail, exactly.
    const int mailPass = run.find("gate pass CONTACTUS");
    ASSERT_GT(mailPass, store);
    EXPECT_GT(run.find(kMail), mailPass);
    for (const auto& l : run.lines)
        if (l.rfind("open mailto:", 0) == 0) {
            EXPECT_EQ(l, kMail);
        }
}

// The page of settings for grown-ups: a child's year keeps it shut, a grown-up's opens it.
TEST(GrownUpsEndToEnd, SettingsPageOnlyBehindTheRightYear) {
    BinaryFolder folder("e2e-grownups-page");
    const auto run = grownUps(folder,
                              "1.0 tap SettingsButton\n"
                              "1.8 tap settingOpen\n"
                              "2.5 tap grownups\n"
                              "3.0 type 2021\n"
                              "3.1 key Return\n"
                              "4.5 tap grownups\n"
                              "5.0 type 1979\n"
                              "5.1 key Return\n"
                              "6.5 tap BackToPlaying\n",
                              7.5, folder.dataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int wrong = run.find("Year Entered Wrong");
    ASSERT_GE(wrong, 0) << run.output;
    const int page = run.find("scene load GrownUpSettings");
    ASSERT_GT(page, wrong) << run.output;
    EXPECT_GT(page, run.find("gate pass GROWNUPS"));
    EXPECT_EQ(run.count("scene load GrownUpSettings"), 1);
    EXPECT_GT(run.find("scene load LevelScreenScene"), page) << run.output;
    EXPECT_EQ(run.count("open "), 0);
}

// The music switch, across restarts with the same data folder.
TEST(GrownUpsEndToEnd, MusicSwitchHoldsAcrossARestart) {
    BinaryFolder folder("e2e-music");
    const std::string data = folder.dataDir();
    const std::string music = "audio play MusicManager";

    auto first = grownUps(folder,
                          "1.0 tap SettingsButton\n"
                          "1.8 tap settingOpen\n"
                          "2.5 tap music\n",
                          3.5, data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.has("press music")) << first.output;

    // Off at the next start; the settings panel turns it on again.
    auto second = grownUps(folder,
                           "1.0 tap SettingsButton\n"
                           "1.8 tap settingOpen\n"
                           "2.5 tap music\n",
                           3.5, data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const int press = second.find("press music");
    ASSERT_GE(press, 0) << second.output;
    EXPECT_EQ(second.find(music), second.find(music, press)) << "silent until switched on";
    EXPECT_GT(second.find(music, press), press);

    auto third = grownUps(folder, "", 1, data);
    EXPECT_TRUE(third.has(music)) << third.output;
}

}  // namespace
