// The ad configuration feed as the ad manager reads it: downloaded (here from a file address),
// cached in the data folder, read back at the next start, and turned into weights and banner
// flags. Any feed leaves the manager with either its own values or the feed's, never a crash.
#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ads/ad_manager.h"
#include "fuzz_support.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"
#include "platform/services/preferences.h"
#include "platform/services/web.h"

using namespace platform;

namespace {

// One start of the game with the feed at `url`, until the feed is dealt with and the banner's
// second has passed.
// The weight the feed states for a network, when it states one as a whole number.
std::optional<int> feedWeight(std::string_view feed, const char* name) {
    auto doc = JsonValue::parse(feed);
    if (!doc) return std::nullopt;
    std::string text = (*doc)["interstitial"][name].text();
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

void start(const std::string& url, std::string_view feed) {
    Preferences::reload();
    Engine engine;
    auto& o = engine.createObject("AdManager");
    auto& ads = o.add<ads::AdManager>();
    ads.url = url;
    ads.AdmobWeight = 1;
    ads.SuperAIntertitialWeight = 2;
    ads.SuperAVideoWeight = 3;
    engine.step();
    // The transfer runs on the network library's own time: wait for it, boundedly.
    for (int i = 0; i < 5000 && Web::activeCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        engine.step();
    }
    engine.advance(1.2);
    // Each weight is the manager's own or the one the feed wrote, nothing else.
    fuzz::require(ads.AdmobWeight == 1 || ads.AdmobWeight == feedWeight(feed, "admob"),
                  "the general weight comes from the feed or stays");
    fuzz::require(ads.SuperAIntertitialWeight == 2 ||
                      ads.SuperAIntertitialWeight == feedWeight(feed, "saIntertitial"),
                  "the children's interstitial weight comes from the feed or stays");
    fuzz::require(
        ads.SuperAVideoWeight == 3 || ads.SuperAVideoWeight == feedWeight(feed, "saVideo"),
        "the children's video weight comes from the feed or stays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    fuzz::emptyScratch();
    DataFolder::setOverride(fuzz::scratch() / "data");
    // In the data folder: file addresses reach only the game's own folders.
    const auto feed = DataFolder::path() / "feed.json";
    std::ofstream(feed, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string_view text(reinterpret_cast<const char*>(data), size);
    start("file://" + feed.string(), text);  // first start: fetched and cached
    start("file://" + feed.string(), text);  // next start: the cached copy is read
    DataFolder::setOverride({});
    return 0;
}
