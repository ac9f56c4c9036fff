#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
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

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StoresTest : public ::testing::Test {
  protected:
    StoresTest() { DataFolder::setOverride(folder.path()); }
    ~StoresTest() override { DataFolder::setOverride({}); }

    testing_support::TempFolder folder;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    // What a new run of the game sees: a new engine reads the files again.
    void restart() {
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
    Preferences::setString("feedVersion", "v7 \"quoted\" ü");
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
    for (auto c : {Case{"saves.json", "{\"music\": 1,"}, Case{"prefs.json", "[1, 2]"},
                   Case{"saves.json", "\x89PNG garbage"}}) {
        SCOPED_TRACE(c.contents);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        { std::ofstream(folder.path() / c.name) << c.contents; }
        restart();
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
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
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
    restart();
    EXPECT_EQ(SaveStore::getInt("stickers"), 4);

    // A folder that is gone cannot take the temporary file either.
    EXPECT_FALSE(AtomicFile::write(folder.path() / "missing" / "saves.json", "{}"));
}

TEST_F(StoresTest, DataFolderFilesStayInsideTheFolder) {
    const std::uint8_t bytes[] = {0, 1, 2, 255};
    EXPECT_TRUE(DataFolder::writeBytes("promo-1.png", bytes));
    EXPECT_TRUE(DataFolder::exists("promo-1.png"));
    EXPECT_EQ(DataFolder::readBytes("promo-1.png"), std::vector<std::uint8_t>(bytes, bytes + 4));
    EXPECT_TRUE(DataFolder::writeText("feed.json", "{}"));
    EXPECT_TRUE(DataFolder::writeText("feed.json", "[]"));
    EXPECT_EQ(DataFolder::readText("feed.json"), "[]");
    EXPECT_TRUE(DataFolder::remove("feed.json"));
    EXPECT_FALSE(DataFolder::exists("feed.json"));
    EXPECT_FALSE(DataFolder::readText("feed.json"));

    Log::Capture log;
    for (const char* bad :
         {"", ".", "..", "../saves.json", "a/b", "/etc/passwd", "a\\b", "line\nbreak"}) {
        EXPECT_FALSE(DataFolder::isSafeName(bad)) << bad;
        EXPECT_FALSE(DataFolder::writeText(bad, "x")) << bad;
        EXPECT_FALSE(DataFolder::readText(bad)) << bad;
        EXPECT_FALSE(DataFolder::exists(bad)) << bad;
    }
    EXPECT_EQ(log.count("warning: refused data file name"), 8 * 3);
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

}  // namespace
