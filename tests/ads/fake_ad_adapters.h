// Stand-ins for the two ad network adapters: they subscribe to the ad manager's events the way
// the real ones do and write down, in one shared list, what they were asked.
#pragma once

#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/children_ad_adapter.h"
#include "ads/general_ad_adapter.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

// Records what the ad manager asks of its two ad networks, without any SDK behind it. Each fake
// turns an ad manager event, or a direct call to hide or show the banner, into a line of text and
// adds it to the AdCalls its calls pointer names. When both fakes point at the same list, the
// order of the lines is the order of the requests across both networks. The fakes raise no events
// in return, so a test has to play the network's answers itself.
struct AdCalls {
    std::vector<std::string> list;
    void add(const std::string& what) { list.push_back(what); }
    // Matches whole lines only, so asking for "InitAds" does not count a longer line that contains
    // it.
    int count(const std::string& what) const {
        int n = 0;
        for (auto& s : list) n += s == what;
        return n;
    }
    bool has(const std::string& what) const { return count(what) > 0; }
    void clear() { list.clear(); }
};

class FakeGeneral : public platform::Behaviour<FakeGeneral>, public ads::GeneralAdAdapter {
  public:
    AdCalls* calls = nullptr;
    void OnTempHideBanner() override { note("general hide banner"); }
    void OnTempShowBanner() override { note("general show banner"); }

  protected:
    // Tied to enabling, as in a real adapter: a fake on an inactive object writes down nothing.
    // Whatever is subscribed here needs its pair in onDisable, or a disabled fake would go on
    // recording.
    void onEnable() override {
        using M = ads::AdManager;
        M::InitAds.subscribe(this, &FakeGeneral::initAds);
        M::StartBanners.subscribe(this, &FakeGeneral::startBanners);
        M::LoadAdmobInterstitual.subscribe(this, &FakeGeneral::load);
        M::ShowAdmobInterstitual.subscribe(this, &FakeGeneral::show);
    }
    void onDisable() override {
        using M = ads::AdManager;
        M::InitAds.unsubscribe(this, &FakeGeneral::initAds);
        M::StartBanners.unsubscribe(this, &FakeGeneral::startBanners);
        M::LoadAdmobInterstitual.unsubscribe(this, &FakeGeneral::load);
        M::ShowAdmobInterstitual.unsubscribe(this, &FakeGeneral::show);
    }

  private:
    // Without a list the request is dropped, so the fake can be enabled before the test sets
    // calls.
    void note(const std::string& s) {
        if (calls) calls->add(s);
    }
    void initAds() { note("InitAds"); }
    void startBanners() { note("StartBanners"); }
    void load() { note("LoadAdmobInterstitual"); }
    void show() { note("ShowAdmobInterstitual"); }
};

class FakeChildren : public platform::Behaviour<FakeChildren>, public ads::ChildrenAdAdapter {
  public:
    AdCalls* calls = nullptr;
    void OnTEmpHideBannerAds() override { note("children hide banner"); }
    void OnTEmpShowBannerAds() override { note("children show banner"); }
    // The flag can be up for the video alone, as the real adapter's "already loaded" makes it.
    bool interstitialFilled = true;
    // With canShowAds up and interstitialFilled false, canShow(true) is true but canShow(false) is
    // false; with canShowAds down both are false.
    bool canShow(bool video) const override { return canShowAds && (video || interstitialFilled); }

  protected:
    void onEnable() override {
        using M = ads::AdManager;
        M::SuperAStartBanners.subscribe(this, &FakeChildren::startBanner);
        M::ShowSuperAInterstitual.subscribe(this, &FakeChildren::showInterstitial);
        M::ShowSuperAVideo.subscribe(this, &FakeChildren::showVideo);
        M::LoadSuperAVideo.subscribe(this, &FakeChildren::loadVideo);
        M::LoadSuperAInterstitual.subscribe(this, &FakeChildren::loadInterstitial);
    }
    void onDisable() override {
        using M = ads::AdManager;
        M::SuperAStartBanners.unsubscribe(this, &FakeChildren::startBanner);
        M::ShowSuperAInterstitual.unsubscribe(this, &FakeChildren::showInterstitial);
        M::ShowSuperAVideo.unsubscribe(this, &FakeChildren::showVideo);
        M::LoadSuperAVideo.unsubscribe(this, &FakeChildren::loadVideo);
        M::LoadSuperAInterstitual.unsubscribe(this, &FakeChildren::loadInterstitial);
    }

  private:
    void note(const std::string& s) {
        if (calls) calls->add(s);
    }
    void startBanner() { note("SuperAStartBanners"); }
    void showInterstitial() { note("ShowSuperAInterstitual"); }
    void showVideo() { note("ShowSuperAVideo"); }
    void loadVideo() { note("LoadSuperAVideo"); }
    void loadInterstitial() { note("LoadSuperAInterstitual"); }
};

// Seeds the shared generator so that the ad manager's next 1..99 draw is `draw`.
inline void seedForDraw(int draw) {
    // Tries seeds 0, 1, 2 and so on until one gives the wanted number first. The loop ends only on
    // a match, so draw must lie within 1..99.
    for (std::uint32_t s = 0;; ++s) {
        platform::Random::seed(s);
        if (platform::Random::range(1, 99) == draw) {
            // The trial draw has used up the number, so the same seed is set again to make it come
            // next. Any other draw from the generator before the ad manager's would take it
            // instead.
            platform::Random::seed(s);
            return;
        }
    }
}
