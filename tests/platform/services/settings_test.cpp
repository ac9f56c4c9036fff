/*
 * Loads settings files from a temporary folder and checks dotted lookups, defaults, overrides and
 * the warnings logged on the way. Settings live in one store for the whole process, so the fixture
 * clears it before and after each test. A lookup sees an override first, then the loaded file,
 * then the caller's default. A log capture is opened before the calls whose warnings are counted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"

using namespace platform;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() { Settings::reset(); }
    ~SettingsTest() override { Settings::reset(); }

    // Writes the text to the same file name each time, replacing what was there. The stream is a
    // temporary that closes at the end of its statement, so the file is complete before its path
    // is returned.
    std::filesystem::path write(const std::string& text) {
        auto p = folder.path() / "settings.json";
        std::ofstream(p) << text;
        return p;
    }
    testing_support::TempFolder folder;
};

TEST_F(SettingsTest, DottedKeysReachNestedValues) {
    ASSERT_TRUE(Settings::load(write(R"({
        "web": {"connectTimeout": 10, "ratio": 0.25, "secure": true, "name": "feed"},
        "ads": {"weights": [3, 7]}
    })")));
    EXPECT_EQ(Settings::getInt("web.connectTimeout"), 10);
    // A number can be read as text too, in the form the file wrote.
    EXPECT_EQ(Settings::getString("web.connectTimeout"), "10");
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.ratio"), 0.25);
    EXPECT_TRUE(Settings::getBool("web.secure"));
    EXPECT_EQ(Settings::getString("web.secure"), "True");
    EXPECT_EQ(Settings::getString("web.name"), "feed");
    // A part made of digits indexes an array, so "ads.weights.1" is the second weight.
    EXPECT_EQ(Settings::getInt("ads.weights.1"), 7);
    EXPECT_EQ(Settings::value("ads.weights").size(), 2u);

    // Missing keys, wrong types and containers give the caller's default.
    EXPECT_EQ(Settings::getInt("web.missing", 4), 4);
    EXPECT_EQ(Settings::getInt("web.name", 4), 4);
    EXPECT_EQ(Settings::getString("web", "d"), "d");
    EXPECT_FALSE(Settings::getBool("web.name", false));
    EXPECT_FALSE(Settings::has("nope.nope"));
}

TEST_F(SettingsTest, OverridesWinAndUnknownKeysAreLoggedButSet) {
    ASSERT_TRUE(Settings::load(write(R"({"web": {"connectTimeout": 10}})")));
    Log::Capture log;
    EXPECT_TRUE(Settings::set("web.connectTimeout=2.5"));
    // The key is in the loaded file, so overriding it is no surprise and logs nothing.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.connectTimeout"), 2.5);
    // The same override read as an integer loses its fraction.
    EXPECT_EQ(Settings::getInt("web.connectTimeout"), 2);

    EXPECT_TRUE(Settings::set("promo.feed=https://a.example/x?y=1"));  // '=' in the value
    EXPECT_EQ(Settings::getString("promo.feed"), "https://a.example/x?y=1");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"warning: settings: unknown setting promo.feed"});

    EXPECT_FALSE(Settings::set("no equals sign"));
    EXPECT_FALSE(Settings::set("=value"));
    // One line for the unknown key and one for each of the two refused texts.
    EXPECT_EQ(log.lines().size(), 3u);

    // Loading again keeps the command line's word.
    ASSERT_TRUE(Settings::load(write(R"({"web": {"connectTimeout": 20}})")));
    // The file now says 20, but an override outlasts a load and goes away with a reset.
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.connectTimeout"), 2.5);
}

TEST_F(SettingsTest, MissingOrDamagedFileGivesDefaultsWithOneLine) {
    // The empty text stands for a file that does not exist. "[1]" is valid JSON, but settings need
    // an object at the top.
    for (const char* text : {"", "{\"web\": ", "[1]"}) {
        Settings::reset();
        Log::Capture log;
        auto path = *text ? write(text) : folder.path() / "absent.json";
        EXPECT_FALSE(Settings::load(path));
        EXPECT_EQ(Settings::getInt("web.connectTimeout", 10), 10);
        EXPECT_EQ(log.lines().size(), 1u) << text;
    }
}

TEST_F(SettingsTest, TheShippedFileHasTheServiceKeys) {
    Log::Capture log;
    EXPECT_TRUE(Settings::load(Assets::root() / "settings.json"));
    EXPECT_TRUE(log.lines().empty());
    for (const char* key : {"app.identifier", "links.makerSite", "web.connectTimeout",
                            "web.totalTimeout", "web.maxBodyBytes", "web.maxRedirects"})
        EXPECT_TRUE(Settings::has(key)) << key;
    EXPECT_EQ(AppInfo::productName(), "Little Parrot");
    EXPECT_EQ(AppInfo::identifier(), "org.littleparrot.game");
    EXPECT_EQ(AppInfo::version(), LP_VERSION);
    Settings::set("app.identifier=org.example.other");
    // The identifier follows the override at once, so it is read from the settings on each call.
    EXPECT_EQ(AppInfo::identifier(), "org.example.other");
}

TEST_F(SettingsTest, NumbersOutOfRangeGiveTheDefaultWithOneWarning) {
    ASSERT_TRUE(Settings::load(write(R"({"web": {"totalTimeout": 1e16, "maxRedirects": -1,
        "connectTimeout": 2.5, "name": "x", "huge": 1e308}})")));
    Log::Capture log;
    struct Case {
        const char* key;
        double min, max, fallback, expected;
    };
    // A value outside its range falls back to the default and is not clamped: 1e16 gives 30, not
    // 86400. A string where a number belongs is treated the same way.
    const Case cases[] = {
        {"web.totalTimeout", 0.001, 86400, 30, 30},
        {"web.maxRedirects", 0, 50, 5, 5},
        {"web.connectTimeout", 0.001, 3600, 10, 2.5},
        {"web.name", 0, 10, 7, 7},
        {"web.huge", 0, 10, 7, 7},
        {"web.absent", 0, 10, 7, 7},  // absent is no fault: no warning
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Settings::getFloat(c.key, c.fallback, c.min, c.max), c.expected) << c.key;
        // The second read must give the same value without adding another warning.
        EXPECT_DOUBLE_EQ(Settings::getFloat(c.key, c.fallback, c.min, c.max), c.expected) << c.key;
    }
    EXPECT_EQ(Settings::getInt("web.maxRedirects", 5, 0, 50), 5);
    // The four are totalTimeout, maxRedirects, name and huge. Reading maxRedirects as an integer
    // just above added none.
    EXPECT_EQ(log.lines().size(), 4u);  // once per bad key, however often it is read
    // NaN needs care because it compares false with both ends of a range; "12junk" starts like a
    // number but must not be read as 12.
    for (const char* bad : {"nan", "inf", "-inf", "1e308", "12junk"}) {
        Settings::set("web.maxRedirects", bad);
        EXPECT_EQ(Settings::getInt("web.maxRedirects", 5, 0, 50), 5) << bad;
    }
    Settings::set("web.maxRedirects", "7");
    // A good value takes effect even after the same key has been found bad.
    EXPECT_EQ(Settings::getInt("web.maxRedirects", 5, 0, 50), 7);
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsLikeADamagedOne) {
    const auto dir = folder.path() / "dir.json";
    std::filesystem::create_directory(dir);
    const auto fifo = folder.path() / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = folder.path() / "zero.json";
    // /dev/zero never ends, so reading it to the end would never return.
    std::filesystem::create_symlink("/dev/zero", zero);
    const auto huge = folder.path() / "huge.json";
    // Well-formed JSON of just over 2 MiB, refused for its size alone.
    std::ofstream(huge) << "{\"a\": \"" << std::string(2 * 1024 * 1024, 'x') << "\"}";
    // Nested far beyond the JSON parser's depth bound, so this one fails in parsing rather than in
    // reading.
    const auto deep = write("{\"a\":" + std::string(300000, '[') + std::string(300000, ']') + "}");
    for (const auto& path : {dir, fifo, zero, huge, deep}) {
        // Starts each path from an empty store, so the default read below cannot come from an
        // earlier round.
        Settings::reset();
        Log::Capture log;
        EXPECT_FALSE(Settings::load(path)) << path;  // returns at once, throws nothing
        EXPECT_EQ(Settings::getInt("web.connectTimeout", 10), 10);
        EXPECT_EQ(log.lines().size(), 1u) << path;
    }
}

}  // namespace
