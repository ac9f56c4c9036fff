/*
 * Runs the save and preference stores, and the file layer beneath them, against a real temporary
 * folder, checking both the values read back and what lies on disk. The stores are reached through
 * static calls, so what the tests share is the data folder override and the one engine the fixture
 * owns. The usual path is to plant or write a file, call restart() so that nothing held in memory
 * can answer, and read again. Where warnings are counted, the capture has to open before the first
 * read, because that is when a file is loaded.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/preferences.h"
#include "platform/services/save_store.h"
#include "platform/services/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives the raw bytes, so comparisons are exact. A file that cannot be opened reads as an empty
// string, not as an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Members are built before the constructor body runs, so the first engine exists before the
// override is set. Tests that write without a restart therefore rely on the stores looking up the
// folder when used.
class StoresTest : public ::testing::Test {
  protected:
    StoresTest() { DataFolder::setOverride(folder.path()); }
    // Runs while the folder still exists, and keeps the next test from inheriting a path that is
    // about to go.
    ~StoresTest() override { DataFolder::setOverride({}); }

    // Declared before the engine, so it is destroyed after it.
    testing_support::TempFolder folder;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    // What a new run of the game sees: a new engine reads the files again.
    void restart() {
        // Without this reset the new engine would be built while the old one was still alive.
        engine.reset();
        engine = std::make_unique<Engine>();
    }
};

TEST_F(StoresTest, ValuesSurviveARestart) {
    EXPECT_FALSE(SaveStore::hasKey("music"));
    EXPECT_EQ(SaveStore::getInt("music"), 0);
    EXPECT_EQ(SaveStore::getInt("music", 1), 1);
    EXPECT_EQ(Preferences::getString("feedVersion"), "");

    SaveStore::setInt("music", 1);
    SaveStore::setInt("stickers", -42);
    // The quotes need escaping in JSON and the last letter is more than one byte, so both must
    // survive the round trip.
    Preferences::setString("feedVersion", "v7 \"quoted\" ü");
    // Checked before any restart: the set calls themselves write the files, not the end of the
    // engine.
    EXPECT_TRUE(fs::exists(folder.path() / "saves.json"));
    EXPECT_TRUE(fs::exists(folder.path() / "prefs.json"));

    restart();
    EXPECT_TRUE(SaveStore::hasKey("music"));
    EXPECT_EQ(SaveStore::getInt("music"), 1);
    EXPECT_EQ(SaveStore::getInt("stickers"), -42);
    EXPECT_EQ(Preferences::getString("feedVersion"), "v7 \"quoted\" ü");
    EXPECT_FALSE(Preferences::hasKey("music"));  // the two stores are separate

    SaveStore::deleteKey("music");
    restart();
    EXPECT_FALSE(SaveStore::hasKey("music"));
    EXPECT_EQ(SaveStore::getInt("stickers"), -42);
}

TEST_F(StoresTest, ChangingTheDataFolderReadsTheNewOne) {
    SaveStore::setInt("level", 3);
    testing_support::TempFolder other;
    // No restart here: the running engine has to drop the values of the first folder, then find
    // them again when the override returns.
    DataFolder::setOverride(other.path());
    EXPECT_FALSE(SaveStore::hasKey("level"));
    DataFolder::setOverride(folder.path());
    EXPECT_EQ(SaveStore::getInt("level"), 3);
}

TEST_F(StoresTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        const char* contents;
    };
    // A cut-off object, valid JSON that is an array where an object is needed, and bytes that are
    // not JSON.
    for (auto c : {Case{"saves.json", "{\"music\": 1,"}, Case{"prefs.json", "[1, 2]"},
                   Case{"saves.json", "\x89PNG garbage"}}) {
        SCOPED_TRACE(c.contents);
        // An empty folder for each case makes the numbering of set-aside copies begin at 1 again.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        { std::ofstream(folder.path() / c.name) << c.contents; }
        restart();
        // Opened after the restart and still sees the warning, so the file is read on first use.
        // The other store's file is merely missing, which must log nothing.
        Log::Capture log;
        EXPECT_EQ(SaveStore::getInt("music", 5), 5);
        EXPECT_EQ(Preferences::getString("music"), "");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("warning: "), std::string::npos);
        EXPECT_EQ(readFile(folder.path() / (std::string(c.name) + ".damaged-1")), c.contents);
        EXPECT_FALSE(fs::exists(folder.path() / c.name));

        // The store works again, and a second damaged file does not replace the first one.
        SaveStore::setInt("music", 1);
        Preferences::setString("music", "on");
        { std::ofstream(folder.path() / c.name) << "{"; }
        restart();
        // Only the damaged store loses its value: with saves.json broken, music falls back to 5
        // while the preference stays "on"; with prefs.json broken, it is 1 and "".
        bool saves = std::string(c.name) == "saves.json";
        EXPECT_EQ(SaveStore::getInt("music", 5), saves ? 5 : 1);
        EXPECT_EQ(Preferences::getString("music"), saves ? "on" : "");
        EXPECT_TRUE(fs::exists(folder.path() / (std::string(c.name) + ".damaged-2")));
    }
}

TEST_F(StoresTest, FailedWriteLeavesThePreviousFileIntact) {
    SaveStore::setInt("stickers", 4);
    const fs::path saves = folder.path() / "saves.json";
    const std::string before = readFile(saves);

    // A file size limit makes the write fail part way, as a full disk would (this works even
    // for root, who ignores folder permissions).
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Only the soft limit drops, so it can be raised again without privileges. Both writes below
    // exceed 64 bytes: one is 4096 long, the other holds a 200-letter key.
    tight.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &tight);
    bool written;
    {
        Log::Capture log;
        written = AtomicFile::write(saves, std::string(4096, 'x'));
        SaveStore::setInt(std::string(200, 'k'), 1);  // the store's own write fails the same way
        EXPECT_EQ(log.count("warning: could not write"), 2);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(saves), before);
    for (auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "saves.json") << "temporary file left behind";
    // The failed save may still be held in memory; a new engine proves that the 4 comes from the
    // file.
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 4);

    // A folder that is gone cannot take the temporary file either.
    EXPECT_FALSE(AtomicFile::write(folder.path() / "missing" / "saves.json", "{}"));
}

// A name found free can be taken before the file is put in place (another save, another
// program): that file is kept, and the next name is used.
TEST_F(StoresTest, ANewFileKeepsOneThatAppearedAtItsNameJustBefore) {
    const fs::path a = folder.path() / "report.csv", b = folder.path() / "report-2.csv";
    // Call 1 offers report.csv and creates it in the same moment, playing the other program in the
    // gap between choosing a name and using it. Later calls offer report-2.csv.
    auto names = [&](int n) {
        if (n == 1) std::ofstream(a) << "theirs";  // appears after the name was chosen
        return n == 1 ? a : b;
    };
    EXPECT_EQ(AtomicFile::writeNew(names, "ours"), b);
    EXPECT_EQ(readFile(a), "theirs");
    EXPECT_EQ(readFile(b), "ours");

    // With no other name to try it fails, and still replaces nothing.
    Log::Capture log;
    // An empty path from the callback means there are no more names, and an empty result reports
    // the failure.
    EXPECT_TRUE(
        AtomicFile::writeNew([&](int n) { return n == 1 ? b : fs::path(); }, "more").empty());
    EXPECT_EQ(log.count("warning: could not write"), 1);
    EXPECT_EQ(readFile(b), "ours");
    std::size_t files = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 2u) << "temporary file left behind";
}

TEST_F(StoresTest, DataFolderFilesStayInsideTheFolder) {
    // The zero byte and 255 show that the data is neither cut at a NUL nor treated as text.
    const std::uint8_t bytes[] = {0, 1, 2, 255};
    EXPECT_TRUE(DataFolder::writeBytes("promo-1.png", bytes));
    EXPECT_TRUE(DataFolder::exists("promo-1.png"));
    EXPECT_EQ(DataFolder::readBytes("promo-1.png"), std::vector<std::uint8_t>(bytes, bytes + 4));
    EXPECT_TRUE(DataFolder::writeText("feed.json", "{}"));
    EXPECT_TRUE(DataFolder::writeText("feed.json", "[]"));
    EXPECT_EQ(DataFolder::readText("feed.json"), "[]");
    EXPECT_TRUE(DataFolder::remove("feed.json"));
    EXPECT_FALSE(DataFolder::exists("feed.json"));
    // A missing file gives no value, which differs from an empty text.
    EXPECT_FALSE(DataFolder::readText("feed.json"));

    Log::Capture log;
    for (const char* bad :
         {"", ".", "..", "../saves.json", "a/b", "/etc/passwd", "a\\b", "line\nbreak"}) {
        EXPECT_FALSE(DataFolder::isSafeName(bad)) << bad;
        EXPECT_FALSE(DataFolder::writeText(bad, "x")) << bad;
        EXPECT_FALSE(DataFolder::readText(bad)) << bad;
        EXPECT_FALSE(DataFolder::exists(bad)) << bad;
    }
    // Eight names times the three file calls makes 24 warnings; asking isSafeName adds none.
    EXPECT_EQ(log.count("warning: refused data file name"), 8 * 3);
    // This is where "../saves.json" would have landed.
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "saves.json"));
    EXPECT_TRUE(DataFolder::isSafeName("..hidden-but-fine"));
}

TEST_F(StoresTest, DataFolderIsCreatedWhenMissing) {
    fs::path nested = folder.path() / "a" / "b";
    DataFolder::setOverride(nested);
    EXPECT_EQ(DataFolder::path(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    SaveStore::setInt("x", 1);
    EXPECT_TRUE(fs::exists(nested / "saves.json"));
}

// Writes in place, bypassing the stores. The stream is a temporary, so the file is closed before
// the next statement runs.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST_F(StoresTest, SomethingElseInPlaceOfTheFileIsSetAsideAtOnce) {
    const fs::path saves = folder.path() / "saves.json";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Each would hurt a plain open-and-parse in its own way: a FIFO blocks until a writer comes,
    // /dev/zero never ends, the large file fills memory, and the nesting can exhaust the stack of
    // a recursive parser.
    const Case cases[] = {
        {"directory", [&] { fs::create_directories(saves / "inside"); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(saves.c_str(), 0600), 0); }},
        {"symlink to /dev/zero", [&] { fs::create_symlink("/dev/zero", saves); }},
        {"300 MB file",
         [&] {
             writeFile(saves, "{}");
             fs::resize_file(saves, 300u * 1024 * 1024);  // sparse: costs no disk
         }},
        {"deep nesting",
         [&] {
             // The brackets balance, so the text is well-formed and only its depth can be refused.
             writeFile(saves,
                       "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a symlink itself, not its target, so the /dev/zero case is cleared like the
        // others.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        c.make();
        restart();
        {
            Log::Capture log;
            EXPECT_EQ(SaveStore::getInt("music", 5), 5);
            EXPECT_EQ(log.count("saves.json is damaged"), 1);
            EXPECT_EQ(log.lines().size(), 1u);
        }
        // symlink_status does not follow links, so this finds the moved link itself.
        EXPECT_TRUE(fs::symlink_status(folder.path() / "saves.json.damaged-1").type() !=
                    fs::file_type::not_found);
        SaveStore::setInt("music", 2);
        restart();
        EXPECT_EQ(SaveStore::getInt("music"), 2);
    }
}

TEST_F(StoresTest, AStoreThatCannotBeReadIsNeverOverwritten) {
    const fs::path saves = folder.path() / "saves.json";
    const std::string kept = "{\"musicCheck\": 2, \"stickers\": 12}\n";
    // Root reads any file whatever its mode, so there a symlink loop stands for a file that
    // is there and cannot be opened.
    const bool root = ::geteuid() == 0;
    if (root) {
        // The link points to itself, so opening it fails even for root.
        fs::create_symlink("saves.json", saves);
    } else {
        writeFile(saves, kept);
        fs::permissions(saves, fs::perms::none);
    }
    restart();
    {
        Log::Capture log;
        EXPECT_FALSE(SaveStore::hasKey("musicCheck"));
        SaveStore::setInt("musicCheck", 1);             // what a first start does
        EXPECT_EQ(SaveStore::getInt("musicCheck"), 1);  // this run still works in memory
        SaveStore::setInt("stickers", 13);
        // Two saves and several reads give one warning, so the store neither repeats it nor
        // reports each skipped write.
        EXPECT_EQ(log.count("saves.json cannot be read"), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    if (root) {
        EXPECT_TRUE(fs::is_symlink(saves));
    } else {
        // The mode must come back first, or the test could not read the file either.
        fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(saves), kept);
    }
    for (auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "saves.json");

    // Once it can be read again, it is used and written as usual.
    fs::remove(saves);
    writeFile(saves, kept);
    restart();
    // 12, not 13: the earlier run's change lived only in memory.
    EXPECT_EQ(SaveStore::getInt("stickers"), 12);
    SaveStore::setInt("stickers", 13);
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 13);
    EXPECT_EQ(SaveStore::getInt("musicCheck"), 2);
}

TEST_F(StoresTest, ValuesOfAnotherTypeReadByMeaningAndSurviveSaves) {
    const fs::path saves = folder.path() / "saves.json";
    writeFile(saves, R"({"musicCheck": 2.0, "asText": "2", "flag": false, "half": 1.5,
        "list": [1, {"x": null}], "word": "two", "huge": 1e300, "stickers": 3})");
    restart();
    Log::Capture log;
    struct Case {
        const char* key;
        bool has;
        int value;
    };
    // A whole number counts however it is written, so 2.0 and "2" both read as 2. The rest have no
    // exact int value: hasKey denies them and getInt returns the fallback -1.
    const Case cases[] = {
        {"musicCheck", true, 2}, {"asText", true, 2}, {"stickers", true, 3}, {"flag", false, -1},
        {"half", false, -1},     {"list", false, -1}, {"word", false, -1},   {"huge", false, -1},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases) {
            EXPECT_EQ(SaveStore::hasKey(c.key), c.has) << c.key;
            EXPECT_EQ(SaveStore::getInt(c.key, -1), c.value) << c.key;
        }
    // The five are flag, half, list, word and huge; the second pass must add none.
    EXPECT_EQ(log.count("warning: saves.json: \""), 5);  // once each, however often read
    EXPECT_EQ(log.lines().size(), 5u);

    SaveStore::setInt("stickers", 4);  // a save keeps what the game does not understand
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 4);
    EXPECT_EQ(SaveStore::getInt("musicCheck"), 2);
    // The parts searched for include the space after the colon, so this also depends on how the
    // store lays out its JSON.
    const std::string text = readFile(saves);
    for (const char* part :
         {"\"flag\": false", "\"half\": 1.5", "\"word\": \"two\"", "\"x\": null"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    SaveStore::setInt("flag", 0);  // the game's own value replaces it
    // Deleting works on the stored entry even though hasKey reports this key as absent.
    SaveStore::deleteKey("list");
    restart();
    EXPECT_EQ(SaveStore::getInt("flag", -1), 0);
    EXPECT_EQ(readFile(saves).find("\"list\""), std::string::npos);
    EXPECT_EQ(Preferences::getString("feedVersion"), "");
}

// A number no reader can hold stops a JSON parser at that point; that one value reads as not
// set and the rest of the file is kept, never set aside.
TEST_F(StoresTest, ANumberOutOfRangeIsOneValueNotSetNotADamagedFile) {
    const fs::path saves = folder.path() / "saves.json";
    // far and below overflow a double, while tiny underflows to 0 and still counts as set. The
    // text value holds an escaped quote and number-like words, so handling of large numbers must
    // not reach inside strings.
    writeFile(saves, R"({"music": 1, "far": 1e400, "below": -1e999, "tiny": 1e-400,
        "text": "1e400 stays text \" 2e999", "stickers": 3})");
    restart();
    EXPECT_EQ(SaveStore::getInt("music"), 1);
    EXPECT_EQ(SaveStore::getInt("stickers"), 3);
    EXPECT_FALSE(SaveStore::hasKey("far"));
    EXPECT_FALSE(SaveStore::hasKey("below"));
    EXPECT_EQ(SaveStore::getInt("tiny", -1), 0);
    EXPECT_FALSE(fs::exists(folder.path() / "saves.json.damaged-1"));
    // Forces a rewrite, to show that the entries after the oversized numbers are saved too.
    SaveStore::setInt("music", 0);
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 3);
    EXPECT_NE(readFile(saves).find("1e400 stays text"), std::string::npos) << readFile(saves);
}

TEST_F(StoresTest, TemporariesLeftByAKilledWriteAreRemovedAtStart) {
    const fs::path dir = folder.path();
    // Age separates a leftover from a write in progress: ten minutes is old enough to remove,
    // while the fresh temporary below must stay.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const char* name : {".saves.json.tmp-AbC123", ".prefs.json.tmp-zzzzzz"}) {
        writeFile(dir / name, std::string(1000, 'x'));
        fs::last_write_time(dir / name, old);
    }
    writeFile(dir / ".saves.json.tmp-fresh1", "a write going on right now");
    // Just as old, but not named after either store's file, so it must be left alone.
    writeFile(dir / ".notes.tmp-keep", "not ours");
    fs::last_write_time(dir / ".notes.tmp-keep", old);
    writeFile(dir / "saves.json", "{\"stickers\": 5}");
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 5);
    EXPECT_FALSE(fs::exists(dir / ".saves.json.tmp-AbC123"));
    // Removed as well, although this test reads only the save store.
    EXPECT_FALSE(fs::exists(dir / ".prefs.json.tmp-zzzzzz"));
    EXPECT_TRUE(fs::exists(dir / ".saves.json.tmp-fresh1"));
    EXPECT_TRUE(fs::exists(dir / ".notes.tmp-keep"));
}

}  // namespace
