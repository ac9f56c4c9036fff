// The ad configuration feed of AdManager: downloaded once per run, cached in the data folder
// and replaced only when its "update" text changes, then read into the weights and banner
// flags. Whatever goes wrong here (no network, an HTTP error, a body that is not JSON, a
// missing member) leaves the values as they are and the child's game untouched.
#include <charconv>

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/preferences.h"
#include "platform/services/web.h"

namespace ads {

using platform::DataFolder;
using platform::Download;
using platform::JsonValue;
using platform::Log;
using platform::WaitFor;
using platform::Web;

namespace {

bool completed(const Download& d) {
    return d.progress() == 1.0f && d.error().empty();
}

// A weight is a JSON number or a string of decimal digits; anything else (a fraction, letters,
// a number past 32 bits, a missing member) is not read.
bool readWeight(const JsonValue& value, int& weight) {
    if (!value.present()) return false;
    const std::string text = value.text();
    int parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    weight = parsed;
    return true;
}

// A banner flag is on only when its text is exactly "True" (a JSON true, or that string).
bool readFlag(const JsonValue& value, bool& flag) {
    if (!value.present()) return false;
    flag = value.text() == "True";
    return true;
}

std::string boolText(bool b) {
    return b ? "True" : "False";
}

void ignored(const std::string& why) {
    Log::trace("ads feed ignored: " + why);
}

}  // namespace

platform::Routine AdManager::OnCheckUpdate() {
    auto download = Web::get(url);
    co_await WaitFor<Download>{download};
    if (!completed(*download)) {
        // Offline or refused: the banner is set up from the values already present; a cached
        // copy from an earlier run is not used.
        startRoutine(DelaySetup());
        co_return;
    }
    Log::info("good");
    const std::string text = download->text();
    auto doc = JsonValue::parse(text);
    if (!doc) co_return ignored("not JSON");
    JsonValue update = (*doc)["update"];
    if (!update.present() || update.isArray() || update.isObject())
        co_return ignored("no update member");
    jsonVersion = update.text();
    if (platform::Preferences::getString(kVersionKey) != jsonVersion) {
        JsonString = text;
        // The version is remembered only once its copy is on disk, so a failed write is
        // simply tried again on the next start.
        if (DataFolder::writeText(kCacheFile, JsonString))
            platform::Preferences::setString(kVersionKey, jsonVersion);
    }
    startRoutine(OnStartJson());
}

platform::Routine AdManager::OnStartJson() {
    if (DataFolder::exists(kCacheFile)) {
        auto cached = DataFolder::readText(kCacheFile);
        auto doc = cached ? JsonValue::parse(*cached) : std::nullopt;
        if (doc) {
            JsonString = *cached;
            itemData = std::move(doc);
            OnDoneLoadedJson();
            co_return;
        }
        // A damaged copy would otherwise be read, and fail, on every start until the feed's
        // version changes: it counts as no copy, and a fresh one is fetched below.
        ignored("cached copy damaged, fetching again");
    }
    auto download = Web::get(url);
    co_await WaitFor<Download>{download};
    // An HTTP error page is not a feed, even when its body has arrived whole.
    if (!completed(*download)) co_return;
    JsonString = download->text();
    auto doc = JsonValue::parse(JsonString);
    if (!doc) co_return ignored("not JSON");
    DataFolder::writeText(kCacheFile, JsonString);
    itemData = std::move(doc);
    OnDoneLoadedJson();
}

// Reads member by member and stops at the first that is missing or unreadable: what was read
// before it stays, the rest keep their values, and nothing is set up in this run.
void AdManager::OnDoneLoadedJson() {
    if (!itemData) return;
    const JsonValue interstitial = (*itemData)["interstitial"];
    if (!readWeight(interstitial["admob"], AdmobWeight) ||
        !readWeight(interstitial["saVideo"], SuperAVideoWeight) ||
        !readWeight(interstitial["saIntertitial"], SuperAIntertitialWeight))
        return ignored("a weight is missing or not an integer");
    Log::info("added to load ");
    const JsonValue banners = (*itemData)["banners"];
    if (!readFlag(banners["admobBanner"], admobBanner) || !readFlag(banners["saBanner"], saBanner))
        return ignored("a banner flag is missing");
    // One network always carries the banner; the general one unless told otherwise.
    if (!admobBanner && !saBanner) admobBanner = true;
    Log::info("added to load  Admob - " + boolText(admobBanner) + " SA - " + boolText(saBanner));
    startRoutine(DelaySetup());
    Log::info("Admob Banner : " + boolText(admobBanner));
    Log::info("SA Banner : " + boolText(saBanner));
    Log::info("Admob Weight : " + std::to_string(AdmobWeight));
    Log::info("SA Video Weight : " + std::to_string(SuperAVideoWeight));
    Log::info("SA Intertitial Weight : " + std::to_string(SuperAIntertitialWeight));
}

platform::Routine AdManager::DelaySetup() {
    co_await platform::WaitSeconds{1};
    if (admobBanner) {
        // The general adapter first allows and shows its banner view, then loads it.
        StartBanners.raise();
        InitAds.raise();
    } else if (saBanner) {
        Log::info("Admanager SA Start Banners");
        SuperAStartBanners.raise();
    }
    loadAllInterstituals();
}

// The children's adapter preloads its own interstitial and video when it is enabled.
void AdManager::loadAllInterstituals() {
    LoadAdmobInterstitual.raise();
}

}  // namespace ads
