// Scripted input: what a script line means, how a bad one is reported, and that a seeded run
// with a script repeats itself byte for byte.
#include <gtest/gtest.h>

#include "autoplay/input_script.h"
#include "e2e/binary_run.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"
#include "support/game_harness.h"

namespace {

using autoplay::InputScript;
using autoplay::ScriptEvent;
using Kind = ScriptEvent::Kind;

// The script has eight lines, of which the comment and the blank one give no event, leaving six.
TEST(InputScriptParse, ReadsEveryActionWithCommentsAndBlankLines) {
    const auto parsed = InputScript::parse(
        "# a comment line\n"
        "\n"
        "1.0 tap SettingsButton        # by name\n"
        "1.5 tap 512 384\n"
        "2 drag 300 400 700 400 0.5\n"
        "2.5 type 1984\n"
        "2.6 key Return\n"
        "2.7 tap Key 1\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.events.size(), 6u);
    const auto& e = parsed.events;
    EXPECT_EQ(e[0].kind, Kind::TapName);
    EXPECT_EQ(e[0].text, "SettingsButton");
    EXPECT_EQ(e[0].line, 3);
    EXPECT_DOUBLE_EQ(e[0].time, 1.0);
    EXPECT_EQ(e[1].kind, Kind::TapPoint);
    EXPECT_EQ(e[1].from, (platform::Vec2{512, 384}));
    EXPECT_EQ(e[2].kind, Kind::Drag);
    EXPECT_EQ(e[2].to, (platform::Vec2{700, 400}));
    EXPECT_DOUBLE_EQ(e[2].seconds, 0.5);
    EXPECT_EQ(e[3].kind, Kind::Type);
    EXPECT_EQ(e[3].text, "1984");
    EXPECT_EQ(e[4].kind, Kind::Key);
    // The script's word Return stands for the platform's Enter key.
    EXPECT_EQ(e[4].key, platform::Key::Enter);
    EXPECT_EQ(e[5].text, "Key 1");  // a name may hold a space
}

TEST(InputScriptParse, ReportsTheFirstBadLineByNumber) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"1 tap A\nsoon tap B\n", "2: "},
        {"tap A\n", "1: "},
        {"1 poke A\n", "1: unknown action"},
        {"1 tap\n", "1: tap wants"},
        {"1 drag 1 2 3\n", "1: drag wants"},
        {"1 drag 1 2 3 4 x\n", "1: drag wants"},
        {"1 drag 1 2 3 4 -1\n", "1: a drag lasts"},
        {"1 drag 0 0 1e300 4 1\n", "1: drag wants"},  // beyond what a float holds
        {"1 key Hyper\n", "1: key wants"},
        {"1 type\n", "1: type wants"},
        {"-1 tap A\n", "1: the time"},
        {"nan tap A\n", "1: the time"},
        {"2 tap A\n# fine\n1 tap B\n", "3: the time goes backwards"},
    };
    for (const auto& c : cases) {
        const auto parsed = InputScript::parse(c.script);
        EXPECT_FALSE(parsed.ok()) << c.script;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.script << " gave " << parsed.error;
        // One bad line discards the whole script. In the first case "1 tap A" is fine by itself,
        // yet it is not kept.
        EXPECT_TRUE(parsed.events.empty());
    }
}

// The design screen is 1024 by 768 with the world's origin at its centre, 100 pixels to a unit and
// y pointing up. The top left corner is therefore (0 - 512) / 100 = -5.12 and (384 - 0) / 100 =
// 3.84.
TEST(InputScriptParse, DesignPixelsAreTheDesignScreen) {
    EXPECT_EQ(InputScript::designToWorld({512, 384}), (platform::Vec3{0, 0, 0}));
    EXPECT_EQ(InputScript::designToWorld({0, 0}), (platform::Vec3{-5.12f, 3.84f, 0}));
    EXPECT_EQ(InputScript::designToWorld({1024, 768}), (platform::Vec3{5.12f, -3.84f, 0}));
}

// A script replayed in the real game: a tap by name goes through the pointer path.
TEST(InputScriptReplay, TapsByNameThroughThePointerPath) {
    GameHarness game(-1, "MainMenuScene");
    auto parsed = InputScript::parse("0.5 tap SettingsButton\n");
    ASSERT_TRUE(parsed.ok());
    InputScript script(game.engine, "test", std::move(parsed.events));
    // The engine is given a pointer to a local object, so the script must be removed again before
    // it goes out of scope.
    game.engine.addSystem(&script);
    // The tap is due at 0.5 s, which leaves a second of game time for the press and the scene
    // change.
    game.advance(1.5);
    game.engine.removeSystem(&script);
    EXPECT_TRUE(game.saw("press SettingsButton"));
    EXPECT_EQ(game.engine.currentSceneName(), "SettingScreen");
    EXPECT_FALSE(script.failed());
    EXPECT_TRUE(script.finished());
}

// The first line is valid, but no scene may load: the whole script is checked before the game
// starts. The exit code is 2 here, against 1 for a script that fails while playing.
TEST(InputScriptRun, ABadLineStopsTheRunBeforeItStarts) {
    BinaryFolder folder("input-bad");
    const auto file = folder.write("bad.txt", "1 tap SettingsButton\n2 wiggle\n");
    const auto run = runBinary("--headless --seconds 1 --data-dir " + folder.dataDir() +
                               " --input " + file.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.has(file.string() + ":2: unknown action")) << run.output;
    EXPECT_FALSE(run.has("scene load"));
}

// Whether a name exists is known only when its tap is due, so this script parses and fails during
// the run. The tap at 9 s lies beyond the 5 s run and plays no part.
TEST(InputScriptRun, ANameWithNoActiveObjectFailsTheRunWithItsLine) {
    BinaryFolder folder("input-missing");
    const auto file = folder.write("missing.txt", "# first\n0.5 tap NoSuchThing\n9 tap Title\n");
    const auto run = runBinary("--headless --seconds 5 --data-dir " + folder.dataDir() +
                               " --input " + file.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.has(file.string() + ":2: no active object named \"NoSuchThing\""))
        << run.output;
}

// The same command line and script give the same run, questions included (the bot answers
// them; its choices and the questions both follow the seed).
TEST(InputScriptRun, ASeededRunRepeatsByteForByte) {
    BinaryFolder folder("input-seeded");
    const auto file = folder.write("play.txt",
                                   "9 tap 300 500\n"
                                   "10 drag 200 600 800 600 0.4\n");
    // Each run starts without saved data, because saves from an earlier run could change what the
    // game does. The two folders differ in name, so the output matches only if it does not mention
    // them.
    auto once = [&](const std::string& data) {
        std::filesystem::remove_all(data);
        return runBinary("--headless --trace --autoplay --seconds 40 --seed 11 --data-dir " + data +
                         " --set net.offline=true --input " + file.string());
    };
    const auto a = once(folder.dataDir() + "/a");
    const auto b = once(folder.dataDir() + "/b");
    EXPECT_EQ(a.exitCode, 0) << a.output;
    // Two runs that stopped early in the same way would also match, so the first must reach the
    // game and ask questions before the comparison means anything.
    ASSERT_GE(a.count("scene load GameScene"), 1) << a.output;
    EXPECT_GE(a.count("audio play QuestionAudio"), 3);
    EXPECT_EQ(a.output, b.output);
}

}  // namespace
