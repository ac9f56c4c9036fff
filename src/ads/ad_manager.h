// The ad manager on the long-lived "AdManager" object: finished questions and scene changes
// earn points until a full-screen ad is due; before each question it draws 1..99 and, by three
// weights, asks the general network's interstitial or the children's network's interstitial or
// video to show. It drives the adapters on its own object through the class-level events
// below, hides the banner while a full-screen ad is up, and after the ad closes restarts the
// music, shows the banner and starts the next question.
//
// At start it reads the ad configuration feed (weights and which network carries the banner),
// caching it as "JsonFile.json" in the data folder under the version kept in the preference
// "jsonversion", then starts the banner and asks for a first interstitial (ad_manager_feed.cpp).
//
// Children first, over the counting above: no full-screen ad sooner than
// minSecondsBetweenFullScreen of game time after the last one (or the start of the run); an ad
// due earlier stays due and shows before the first question past that floor. No banner during
// the first bannerDelaySeconds of the run, nor before the first finished question. A draw
// above every band shows nothing and lets the question start. With ads switched off
// (ads.enabled false) the manager fetches no feed and asks for nothing.
//
// The first copy lives for the whole run; a later copy (the main menu loaded again) destroys
// its own object when created and so never subscribes, downloads or asks for anything.
#pragma once

#include <optional>
#include <string>

#include "app/ad_check.h"
#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/services/json_value.h"

namespace ads {

class GeneralAdAdapter;
class ChildrenAdAdapter;

class AdManager : public platform::Behaviour<AdManager>, public app::AdCheck {
  public:
    // The callback types of the events, all of one shape (nothing in, nothing out), named by
    // who listens: the general adapter's set-up, the general network, the children's network.
    class AdController : public platform::Event {};
    class AdmobControllerDelegate : public platform::Event {};
    class SADelegate : public platform::Event {};

    // Feed set-up, right after StartBanners, when the general network carries the banner.
    static AdController InitAds;
    // Feed set-up, when the general network carries the banner.
    static AdmobControllerDelegate StartBanners;
    // The general network was picked with nothing loaded; end of the feed set-up.
    static AdmobControllerDelegate LoadAdmobInterstitual;
    // The general network was picked with an interstitial loaded; a draw above all bands.
    static AdmobControllerDelegate ShowAdmobInterstitual;
    // Feed set-up, when the children's network carries the banner; the general banner failed.
    static SADelegate SuperAStartBanners;
    static SADelegate ShowSuperAInterstitual;
    static SADelegate ShowSuperAVideo;
    static SADelegate LoadSuperAVideo;
    static SADelegate LoadSuperAInterstitual;

    // Band widths of the weighted choice (replaced by the feed), in band order.
    int AdmobWeight = 0;
    int SuperAIntertitialWeight = 0;
    int SuperAVideoWeight = 0;
    // Points that make an ad due.
    int numberOfActivitiesBetweenAds = 0;
    int numberOfScenesBetweenAds = 0;
    // Which network carries the banner (replaced by the feed).
    bool admobBanner = true;
    bool saBanner = false;
    // The floor between full-screen ads and the banner's wait at the start, game seconds.
    double minSecondsBetweenFullScreen = 0;
    double bannerDelaySeconds = 0;
    // Address of the ad configuration feed.
    std::string url;
    // The feed's "update" text as last downloaded.
    std::string jsonVersion;

    int randomAd = 0;  // the last draw, 1..99
    float adPoints = 0;
    float scenePoints = 0;
    bool isAdsReady = false;      // an ad is due
    bool IsNetworkAvail = false;  // the connectivity check's last answer

    static constexpr const char* kCacheFile = "JsonFile.json";
    static constexpr const char* kVersionKey = "jsonversion";

    // The live instance; when none is recorded yet, the first one found among live components
    // is recorded and made long-lived. Never cleared.
    static AdManager* instance();

    // Before each question. True: a full-screen ad was just asked to show and the banner is
    // hidden; pose no question, the manager resumes the game when the ad closes.
    bool OnCheckAds() override;
    // The same weighted choice without the due and readiness checks.
    void chooseNetwork();
    // No ad of any kind before the child has finished a first question in this run: until
    // this is called (by the first QUESTIONOVER) the banner is held back and scene changes
    // make no full-screen ad due. Calling it again does nothing.
    void firstQuestionFinished();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

  private:
    // Message handlers.
    void OnQuestionOver(const platform::Message& m);
    void OnSceneOver(const platform::Message& m);
    void OnNetWorkCheck(const platform::Message& m);
    // Adapter event handlers.
    void OnAdsWasClosed();
    void AdmobBannerNotLoaded();
    void AdmobInterstitualNotLoaded();
    void SAVideoAdsNotLoaded();
    void SAInterstitualAdsNotLoaded();

    platform::Routine delayBackAudio();
    void OnGobackBanner();
    void hideBanner();
    GeneralAdAdapter* generalAdapter() const;
    ChildrenAdAdapter* childrenAdapter() const;
    enum class Band { General, ChildrenInterstitial, ChildrenVideo, Above };
    Band bandFor(int draw) const;
    void drawAd();
    bool pastTheFloor() const;
    void fullScreenAsked();  // the floor counts from here, and the trace says when
    platform::Routine releaseBanner();

    // The feed (ad_manager_feed.cpp).
    platform::Routine OnCheckUpdate();
    platform::Routine OnStartJson();
    platform::Routine DelaySetup();
    void OnDoneLoadedJson();
    void loadAllInterstituals();

    std::string JsonString;
    std::optional<platform::JsonValue> itemData;
    bool firstQuestionOver_ = false;
    double lastFullScreenAt_ = 0;  // game time of the last full-screen ad, or the start
};

}  // namespace ads
