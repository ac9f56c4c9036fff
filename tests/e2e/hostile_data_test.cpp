// Fault injection: the real binary starts with hostile data folders, settings and command
// lines (a directory, FIFO, device or huge file in place of a save; an unreadable save; values
// of the wrong type; killed writes' leftovers; absurd settings) and must play on, say what it
// did, and keep every saved value it had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/binary_run.h"

namespace {

namespace fs = std::filesystem;

// Offline, and at most a minute of wall time: a hang is a failure, not a stuck test.
BinaryRun launch(const std::string& args, const std::string& env = "") {
    // When the minute is up, timeout ends the game and exits with 124, so a hang reaches the tests
    // as a failing exit code. The variables in env stand before timeout, which hands its
    // environment on to the game.
    return runBinary("--set net.offline=true " + args, env + " timeout 60");
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed when the statement ends, so callers may resize the file or change
// its date straight afterwards.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class HostileStart : public ::testing::Test {
  protected:
    HostileStart() {
        std::string p = (fs::temp_directory_path() / "lp-hostile-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // mutable buffer.
        if (::mkdtemp(p.data())) root = p;
        data = root / "data";
        fs::create_directories(data);
    }
    ~HostileStart() override {
        std::error_code ec;
        // A test may end with saves.json missing, locked or a symlink loop. The error_code
        // overloads keep the destructor from throwing in those cases.
        fs::permissions(data / "saves.json", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    // A short game: the bot plays the first activity for a while of game time.
    BinaryRun play(const std::string& extra = "", const std::string& env = "") {
        return launch("--headless --trace --autoplay --activity 1 --seconds 40 --data-dir " +
                          data.string() + " " + extra,
                      env);
    }
    // Two scene loads and a bot tap show that the game got past its start. Warnings are let
    // through, since the tests provoke them, but "error:" anywhere in a line fails.
    static void expectPlayed(const BinaryRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_GE(run.count("scene load"), 2) << run.output;
        EXPECT_GE(run.count("autoplay tap"), 1) << run.output;
        EXPECT_EQ(run.count("error:"), 0) << run.output;
    }
    fs::path root, data;
};

TEST_F(HostileStart, SomethingElseInPlaceOfASaveIsSetAsideAndTheGamePlays) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> make;
    };
    // The makers return void because ASSERT_EQ needs that. A failed one leaves only its lambda,
    // and the loop goes on with the test already marked as failed.
    const Case cases[] = {
        {"directory", "saves.json", [](const fs::path& p) { fs::create_directories(p / "x"); }},
        {"FIFO", "saves.json", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"symlink to /dev/zero", "prefs.json",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"300 MB file", "saves.json",
         [](const fs::path& p) {
             // The file opens with valid JSON and resize_file pads it with zeros, so a reader that
             // looked only at the start would find nothing wrong.
             writeFile(p, "{\"musicCheck\": 2}");
             fs::resize_file(p, 300u * 1024 * 1024);  // sparse
         }},
        {"deep nesting", "prefs.json",
         [](const fs::path& p) {
             // The brackets balance, so the text is well-formed JSON and only its depth of 200000
             // is hostile.
             writeFile(p, "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty folder keeps the cases apart and makes .damaged-1 the expected
        // name every time. remove_all deletes a symlink itself, never its target.
        fs::remove_all(data);
        fs::create_directories(data);
        c.make(data / c.file);
        BinaryRun run = play();
        expectPlayed(run);
        EXPECT_EQ(run.count(std::string(c.file) + " is damaged"), 1) << run.output;
        // symlink_status does not follow links, so the set-aside link to /dev/zero is judged as a
        // link.
        EXPECT_NE(fs::symlink_status(data / (std::string(c.file) + ".damaged-1")).type(),
                  fs::file_type::not_found);
        EXPECT_TRUE(fs::is_regular_file(data / "saves.json"));  // the game saves again
    }
}

TEST_F(HostileStart, AnUnreadableSaveIsKeptAsItWas) {
    const fs::path saves = data / "saves.json";
    // The file is later compared byte for byte, so even a rewrite with the same values in another
    // layout would fail.
    const std::string kept = "{\n  \"musicCheck\": 2,\n  \"stickers\": 9\n}\n";
    // Root reads any file whatever its mode; a symlink loop is a save that cannot be opened.
    const bool root = ::geteuid() == 0;
    // Inside this test root is the flag, hiding the fixture's folder of that name. The link's
    // relative target is itself, so opening it fails for root too.
    if (root) {
        fs::create_symlink("saves.json", saves);
    } else {
        writeFile(saves, kept);
        fs::permissions(saves, fs::perms::none);
    }
    BinaryRun run = play();
    expectPlayed(run);
    EXPECT_EQ(run.count("saves.json cannot be read"), 1) << run.output;
    if (root) {
        EXPECT_TRUE(fs::is_symlink(saves));
    } else {
        // Mode none shuts out the test as well, so reading is given back before the comparison.
        fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(saves), kept);
    }
}

TEST_F(HostileStart, HandEditedValuesAndOldTemporariesAreHandledAndKept) {
    const fs::path saves = data / "saves.json";
    // The values are of mixed types, and musicCheck is a fraction where a whole number is usual.
    // The check further down looks for the start of the value, so 2 and 2.0 both pass.
    writeFile(saves, R"({"musicCheck": 2.0, "stickers": 9, "note": false, "list": [1, 2]})");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".saves.json.tmp-a1b2c3", ".prefs.json.tmp-d4e5f6"}) {
        writeFile(data / name, std::string(100000, 'x'));
        // The date is set after the write, which would otherwise reset it to now.
        fs::last_write_time(data / name, old);
    }
    BinaryRun run = play();
    expectPlayed(run);
    const std::string text = readFile(saves);
    EXPECT_NE(text.find("\"musicCheck\": 2"), std::string::npos) << text;  // music stays off
    EXPECT_NE(text.find("\"stickers\": 9"), std::string::npos) << text;
    EXPECT_NE(text.find("\"note\": false"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(data / ".saves.json.tmp-a1b2c3"));
    EXPECT_FALSE(fs::exists(data / ".prefs.json.tmp-d4e5f6"));
    // Both leftovers are reported together: one line with the number 2, not a line for each file.
    EXPECT_EQ(run.count("removed 2 unfinished temporary files"), 1) << run.output;
}

TEST_F(HostileStart, AbsurdSettingsAreWarnedAboutAndTheDefaultsUsed) {
    BinaryRun run = play(
        "--set web.totalTimeout=1e16 --set web.maxRedirects=-1 --set web.connectTimeout=nan "
        "--set images.maxPixels=-5 --set ads.weights.admob=-40 --set ads.scenesBetweenAds=1e9");
    expectPlayed(run);
    // The two ads keys must each be named in exactly one warning. The other four settings are
    // covered by the game playing on.
    for (const char* key : {"ads.weights.admob", "ads.scenesBetweenAds"})
        EXPECT_EQ(run.count(std::string("settings: ") + key + " = "), 1) << key << "\n"
                                                                         << run.output;

    // A settings file that is a directory, a FIFO or too deeply nested: defaults, one line.
    const fs::path assets = root / "assets";
    // This asset folder is made of links to the real one, leaving out settings.json, so that
    // broken versions can be put there without touching the real assets.
    fs::create_directories(assets);
    for (auto& entry : fs::directory_iterator(LP_ASSETS))
        if (entry.path().filename() != "settings.json")
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    const fs::path settings = assets / "settings.json";
    const std::vector<std::function<void()>> broken = {
        [&] { fs::create_directories(settings); },
        [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); },
        [&] { writeFile(settings, "{\"web\":" + std::string(300000, '[') + "}"); },
    };
    for (const auto& make : broken) {
        // remove_all copes with whatever the last maker left, be it a folder or a FIFO, and with
        // nothing at all on the first pass.
        fs::remove_all(settings);
        make();
        BinaryRun bad = play("", "LP_ASSET_DIR=" + assets.string());
        expectPlayed(bad);
        // Either wording will do, but the sum must be 1: one complaint, not both and not a repeat.
        EXPECT_EQ(bad.count("settings: cannot read") + bad.count("settings.json is damaged"), 1)
            << bad.output;
    }
}

TEST_F(HostileStart, BadCommandLinesStopWithAMessage) {
    struct Case {
        const char* args;
        const char* message;
    };
    // 18446744073709551617 is 2^64 + 1, which would wrap round to a harmless 1 in an unchecked
    // 64-bit parse. The quotes in '' are for the shell, so the game receives an empty argument.
    const Case cases[] = {
        {"--seconds NaN", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds 1e308", "--seconds"},
        {"--seconds -5", "--seconds"},
        {"--frames -5", "--frames"},
        {"--frames 18446744073709551617", "--frames"},
        {"--window 1280x960junk", "--window wants WIDTHxHEIGHT"},
        {"--window 99999999999x200", "--window wants WIDTHxHEIGHT"},
        {"--window 20000x20000", "--window wants WIDTHxHEIGHT"},
        {"--data-dir ''", "--data-dir"},
        {"--screenshot ''", "--screenshot"},
    };
    for (const auto& c : cases) {
        BinaryRun run = launch(std::string("--headless --frames 1 ") + c.args);
        EXPECT_NE(run.exitCode, 0) << c.args;
        // A crash or a timeout also gives a non-zero code, so the message is what proves a
        // deliberate refusal.
        EXPECT_GE(run.count(c.message), 1) << c.args << "\n" << run.output;
    }
    // A screenshot that cannot be written fails the run.
    BinaryRun shot = launch("--headless --frames 2 --data-dir " + data.string() + " --screenshot " +
                            (root / "missing" / "shot.png").string());
    // The folder "missing" is never created, so the target cannot be opened.
    EXPECT_NE(shot.exitCode, 0);
    EXPECT_GE(shot.count("cannot write screenshot"), 1) << shot.output;
}

// A screenshot goes only to a regular file, whole or not at all, and any failure fails the run.
TEST_F(HostileStart, AScreenshotIsWrittenWholeToAFileOrTheRunFails) {
    const fs::path existing = root / "old.png";
    writeFile(existing, "old");
    // Writing to /dev/full fails with "no space left", /proc/version takes no writes, and root is
    // a folder. An existing regular file may be replaced.
    struct Case {
        fs::path target;
        int exitCode;
    } cases[] = {
        {"/dev/full", 1}, {"/proc/version", 1},  {root, 1},  // a folder
        {existing, 0},    {root / "new.png", 0},
    };
    for (const auto& c : cases) {
        BinaryRun run = launch("--headless --frames 2 --data-dir " + data.string() +
                               " --screenshot " + c.target.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.target << "\n" << run.output;
        if (c.exitCode != 0) {
            EXPECT_EQ(run.count("cannot write screenshot"), 1) << run.output;
        } else {
            // A PNG starts with one non-text byte and then the letters PNG. An untouched old.png
            // would give "ld" here and fail.
            EXPECT_EQ(readFile(c.target).substr(1, 3), "PNG") << c.target;
        }
    }
    // Successful and failed writes alike must leave no temporary file beside the target.
    for (auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
}

// One game per data folder: a second start says so in one line and stops.
TEST_F(HostileStart, ASecondGameOnTheSameDataFolderStopsAtOnce) {
    // O_CLOEXEC keeps the descriptor out of the launched game. A flock lasts while any copy of its
    // descriptor is open, so an inherited copy could outlive the close below.
    int fd = ::open((data / "running.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a running game holds it
    BinaryRun second = launch("--headless --frames 2 --data-dir " + data.string());
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_EQ(second.lines.size(), 1u) << second.output;
    EXPECT_EQ(second.count("already running"), 1) << second.output;
    // The refused start must stop before it writes any saves.
    EXPECT_FALSE(fs::exists(data / "stickers.json"));
    ::close(fd);
    // The lock file is still there, but nobody holds its lock, so the file alone must not block a
    // start.
    BinaryRun alone = launch("--headless --frames 2 --data-dir " + data.string());
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
}

}  // namespace
