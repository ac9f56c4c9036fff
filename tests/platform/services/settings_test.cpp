#include <gtest/gtest.h>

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
    EXPECT_EQ(Settings::getString("web.connectTimeout"), "10");
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.ratio"), 0.25);
    EXPECT_TRUE(Settings::getBool("web.secure"));
    EXPECT_EQ(Settings::getString("web.secure"), "True");
    EXPECT_EQ(Settings::getString("web.name"), "feed");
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
    EXPECT_TRUE(log.lines().empty());
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.connectTimeout"), 2.5);
    EXPECT_EQ(Settings::getInt("web.connectTimeout"), 2);

    EXPECT_TRUE(Settings::set("promo.feed=https://a.example/x?y=1"));  // '=' in the value
    EXPECT_EQ(Settings::getString("promo.feed"), "https://a.example/x?y=1");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"warning: settings: unknown setting promo.feed"});

    EXPECT_FALSE(Settings::set("no equals sign"));
    EXPECT_FALSE(Settings::set("=value"));
    EXPECT_EQ(log.lines().size(), 3u);

    // Loading again keeps the command line's word.
    ASSERT_TRUE(Settings::load(write(R"({"web": {"connectTimeout": 20}})")));
    EXPECT_DOUBLE_EQ(Settings::getFloat("web.connectTimeout"), 2.5);
}

TEST_F(SettingsTest, MissingOrDamagedFileGivesDefaultsWithOneLine) {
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
    EXPECT_EQ(AppInfo::identifier(), "org.example.other");
}

}  // namespace
