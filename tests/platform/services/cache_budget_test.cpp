// The caches of outside data share one disk budget, the oldest going first, and make way for
// saved state on a nearly full disk; saved state itself is never counted or removed.
#include "platform/services/cache_budget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/data_folder.h"
#include "platform/services/save_store.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class CacheBudgetTest : public ::testing::Test {
  protected:
    CacheBudgetTest() {
        Settings::reset();
        DataFolder::setOverride(folder.path());
    }
    ~CacheBudgetTest() override {
        CacheBudget::useFreeSpaceForTesting({});
        DataFolder::setOverride({});
        Settings::reset();
    }
    // A file of `kib` KiB written `age` seconds ago.
    void file(const std::string& name, int kib, int age) {
        fs::path p = folder.path() / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << std::string(static_cast<size_t>(kib) * 1024, 'x');
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    bool has(const std::string& name) const { return fs::exists(folder.path() / name); }

    testing_support::TempFolder folder;
    Engine engine;
};

TEST_F(CacheBudgetTest, TheOldestCachesGoFirstAndSavedStateStays) {
    const struct {
        const char* name;
        bool cache;
    } names[] = {
        {"app_Pic1_v1.png", true},     {"ad-video-sound.wav", true},
        {"cache/pictures/ab12", true}, {"stickers.json", false},
        {"saves.json", false},         {"crosspromo.json", false},
        {"running.lock", false},       {".app_Pic1_v1.png.tmp-abc", false},
    };
    for (const auto& n : names) EXPECT_EQ(CacheBudget::isCache(n.name), n.cache) << n.name;

    file("stickers.json", 300, 500);  // older than every cache, and never removed
    file("old_v1.png", 100, 400);
    file("cache/pictures/r1", 100, 300);
    file("ad-video-sound.wav", 100, 200);
    file("new_v2.png", 100, 100);
    EXPECT_EQ(CacheBudget::size(), 400u * 1024);
    Settings::set("cache.maxBytes", std::to_string(250 * 1024));
    CacheBudget::trim();
    EXPECT_TRUE(has("stickers.json"));
    EXPECT_FALSE(has("old_v1.png"));
    EXPECT_FALSE(has("cache/pictures/r1"));
    EXPECT_TRUE(has("ad-video-sound.wav"));
    EXPECT_TRUE(has("new_v2.png"));

    // A new cache file makes room for itself within the budget.
    std::vector<std::uint8_t> bytes(100 * 1024, 1);
    ASSERT_TRUE(CacheBudget::write("newest_v3.png", bytes));
    EXPECT_FALSE(has("ad-video-sound.wav"));
    EXPECT_TRUE(has("newest_v3.png"));
    EXPECT_LE(CacheBudget::size(), 250u * 1024);
}

// On a nearly full disk a cache is not written and the caches there go, so saved state
// keeps its room.
TEST_F(CacheBudgetTest, ANearlyFullDiskTakesNoCacheAndFreesTheOldOnes) {
    file("old_v1.png", 100, 100);
    std::uintmax_t free = 40 * 1024 * 1024;  // under the reserve after a write
    CacheBudget::useFreeSpaceForTesting([&] { return free; });
    Settings::set("cache.diskReserve", std::to_string(40 * 1024 * 1024));
    std::vector<std::uint8_t> bytes(1024, 1);
    EXPECT_FALSE(CacheBudget::write("new_v2.png", bytes));
    EXPECT_FALSE(has("new_v2.png"));
    EXPECT_FALSE(has("old_v1.png"));
    SaveStore::setInt("stickers", 3);  // saved state is written whatever the caches do
    EXPECT_TRUE(has("saves.json"));
    free = 100 * 1024 * 1024;
    EXPECT_TRUE(CacheBudget::write("new_v2.png", bytes));
}

}  // namespace
