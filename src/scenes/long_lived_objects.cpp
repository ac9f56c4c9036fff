#include "ads/ad_manager.h"
#include "ads/admob_controller.h"
#include "ads/net_work_check.h"
#include "ads/super_awesome_script.h"
#include "app/main_app_manager.h"
#include "app/messages.h"
#include "app/play_time.h"
#include "audio/audio_manager.h"
#include "audio/music_manager.h"
#include "platform/ads/ad_settings.h"
#include "platform/media/audio_source.h"
#include "platform/media/key_focus.h"
#include "platform/media/resources.h"
#include "platform/services/settings.h"
#include "scenes/scenes.h"
#include "ui/access_settings.h"

namespace scenes {

using namespace platform;

namespace {

void addPopSound(Engine& e) {
    auto& pop = e.createObject(app::object::AudioManager);
    auto& popSource = pop.add<AudioSource>(Resources::clip("audio/fx/pop"));
    popSource.volume = 0.8f;
    pop.add<audio::AudioManager>();
}

// The grown-ups' volumes, calm motion and scanning, as saved; and the soft tick of each
// scanning step. Once a run: the main menu comes back many times.
void addAccess(Engine& e) {
    if (e.find("ScanTick")) return;
    ui::AccessSettings::apply();
    auto& tick = e.createObject("ScanTick");
    tick.markLongLived();
    tick.add<AudioSource>(Resources::clip("audio/fx/tick")).volume = 0.6f;
    if (auto* focus = KeyFocus::current())
        focus->setScanTick([source = Ref<AudioSource>(tick.get<AudioSource>())] {
            if (auto* s = source.get()) s->play();
        });
}

}  // namespace

void addLongLivedObjects(Engine& e) {
    e.createObject(app::object::MainAppManager).add<app::MainAppManager>();
    addAccess(e);

    auto& music = e.createObject(app::object::MusicManager);
    auto& track = music.add<AudioSource>(Resources::clip("audio/music/theme"));
    track.loop = true;
    track.volume = 1;
    track.group = AudioMix::Group::Music;
    music.add<audio::MusicManager>();

    // The ad manager's editor values come from settings; the feed replaces weights and banner
    // flags once it is read. The two network adapters sit on this object too.
    auto& adObject = e.createObject(app::object::AdManager);
    auto& adManager = adObject.add<ads::AdManager>();
    adManager.url = Settings::getString("ads.feed");
    adManager.numberOfActivitiesBetweenAds =
        Settings::getInt("ads.activitiesBetweenAds", 10, 0, 1000);
    adManager.numberOfScenesBetweenAds = Settings::getInt("ads.scenesBetweenAds", 10, 0, 1000);
    adManager.minSecondsBetweenFullScreen =
        Settings::getFloat("ads.minSecondsBetweenFullScreen", 240, 0, 86400);
    adManager.bannerDelaySeconds = Settings::getFloat("ads.bannerDelaySeconds", 120, 0, 86400);
    adManager.AdmobWeight = Settings::getInt("ads.weights.admob", 30, 0, 99);
    adManager.SuperAIntertitialWeight = Settings::getInt("ads.weights.saIntertitial", 50, 0, 99);
    adManager.SuperAVideoWeight = Settings::getInt("ads.weights.saVideo", 20, 0, 99);
    adManager.admobBanner = Settings::getBool("ads.banners.admobBanner", false);
    adManager.saBanner = Settings::getBool("ads.banners.saBanner", true);
    // Ads switched off: no network adapter and no connectivity probe, so nothing is loaded,
    // sent or logged for ads; the manager stays to answer the question loop (no ad).
    if (!AdSettings::enabled()) return addPopSound(e);
    auto& admob = adObject.add<ads::AdmobController>();
    admob.admobAndroidBanner = Settings::getString("ads.general.androidBanner");
    admob.admobAndroidInterstitual = Settings::getString("ads.general.androidInterstitial");
    admob.admobIOSBanner = Settings::getString("ads.general.iosBanner");
    admob.admobIOSInterstitual = Settings::getString("ads.general.iosInterstitial");
    auto& superAwesome = adObject.add<ads::SuperAwesomeScript>();
    superAwesome.placementIdBanner = Settings::getInt("ads.kids.bannerPlacement");
    superAwesome.placementIdInterstitial = Settings::getInt("ads.kids.interstitialPlacement");
    superAwesome.placementIdVideo = Settings::getInt("ads.kids.videoPlacement");
    superAwesome.TestMode = Settings::getBool("ads.kids.testMode", true);
    // The connectivity check rides along: once per run of the app, and a quick tap on Play
    // cannot cut its probe short (a probe on a menu object would end with the menu).
    adObject.add<ads::NetWorkCheck>();

    // The day's play time, and the parrot's voice for its two lines.
    auto& playTime = e.createObject(app::object::PlayTime);
    playTime.add<AudioSource>();
    playTime.add<app::PlayTime>();
    addPopSound(e);
}

}  // namespace scenes
