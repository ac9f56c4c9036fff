/*
 * Turns the name of a tapped button into an action, in one step or two. BtnTapped() handles the
 * music switch and the panels at once, but for a link or the grown-ups' page it only sends a key
 * to the parent gate. OnParentGateReturn() later matches the gate's answer and opens the address
 * or the scene. No request is remembered in between: the answer's text alone decides. The music
 * switch works on the audio source found in onCreate().
 */
#include "ui/setting_controller.h"

#include "app/messages.h"
#include "audio/music_manager.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/services/app_info.h"
#include "platform/services/save_store.h"
#include "platform/services/settings.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"
#include "ui/outbound_links.h"

namespace ui {

using platform::Bus;
using platform::MessageHandler;
using platform::N_;

namespace {

// Null when either the manager or its audio source is missing, so callers test this one result.
platform::AudioSource* musicSource(platform::SceneObject* musicManager) {
    return musicManager ? musicManager->get<platform::AudioSource>() : nullptr;
}

}  // namespace

std::string SettingController::MyEscapeURL(std::string_view url) {
    return OutboundLinks::escape(url);
}

std::string SettingController::feedbackAddress(std::string_view title, std::string_view body) {
    return OutboundLinks::feedback(title, body);
}

void SettingController::onCreate() {
    if (creditObj) creditObj->setActive(false);
    if (settingObj) settingObj->setActive(false);
    musicManager = platform::SceneObject::find(app::object::MusicManager);
    auto* source = musicSource(musicManager);
    // The label is taken from whether the source is playing now, not from the saved value; without
    // a source it reads "Off". N_ only marks the words for translation and passes them on
    // unchanged.
    setLabel(source && source->isPlaying() ? N_("On") : N_("Off"));
    // The game scene turns the music down while questions are asked; here it is full again.
    if (source) source->volume = 1;
}

void SettingController::onEnable() {
    Bus::addListener(app::msg::PARENTGATERETURN,
                     MessageHandler::of(this, &SettingController::OnParentGateReturn));
    // Both values are filled in here because the feedback and store addresses are built from them
    // when a gate answer arrives.
    titleApp = platform::AppInfo::productName();
    GplayBundleId = platform::AppInfo::identifier();
    if (vertext) {
        vertext->text = platform::AppInfo::version();
        vertext->object().touch();
    }
}

void SettingController::onDisable() {
    Bus::removeListener(app::msg::PARENTGATERETURN,
                        MessageHandler::of(this, &SettingController::OnParentGateReturn));
}

void SettingController::setLabel(const char* text) {
    auto* label = musicText ? musicText->get<platform::Text>() : nullptr;
    if (!label) return;
    label->text = text;
    label->object().touch();
}

void SettingController::BtnTapped(std::string_view name) {
    Bus::send(this, app::msg::PopButton, 1);
    // The keys sent here are not the strings that come back: "QZSITE", for example, is answered as
    // "qzsite". A new link therefore needs a branch here and one in OnParentGateReturn().
    auto gate = [this](const char* key) {
        Bus::send(this, app::msg::PARENTGATE, std::string(key));
    };
    auto show = [](platform::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    if (name == app::link::LikeUs) {
        gate("LIKEUS");
    } else if (name == app::object::MusicSwitch) {
        toggleMusic();
    } else if (name == app::link::MoreGames) {
        gate("MOREGAMES");
    } else if (name == app::link::Privacy) {
        gate("PRIVACY");
    } else if (name == app::link::ContactUs) {
        gate("CONTACTUS");
    } else if (name == app::link::MoreApps) {
        gate("QZSITE");
    } else if (name == app::link::RateMe) {
        gate("RATING");
    } else if (name == app::link::GrownUps) {
        gate("GROWNUPS");
    } else if (name == app::object::CloseSettings) {
        show(settingObj, false);
    } else if (name == app::object::CreditsButton) {
        // Credits and settings replace each other: opening one hides the other, and closing the
        // credits brings the settings back.
        show(creditObj, true);
        show(settingObj, false);
    } else if (name == app::object::CloseCredits) {
        show(creditObj, false);
        show(settingObj, true);
    } else if (name == app::object::SettingOpen) {
        show(settingObj, true);
    }
}

// What is shown and saved follows the music source itself, never a flag of its own.
void SettingController::toggleMusic() {
    // Saves 1 for on and 2 for off. SettingScript keeps its own flag under another key with 0 for
    // on and 1 for off, so the two must not be mixed. Without a source nothing is saved and the
    // label stays as it was.
    auto* source = musicSource(musicManager);
    if (!source) return;
    auto* music = musicManager->get<audio::MusicManager>();
    if (source->isPlaying()) {
        platform::SaveStore::setInt(audio::MusicManager::kMusicKey, 2);
        setLabel(N_("Off"));
        source->stop();
        if (music) music->musicStatus = false;
    } else {
        platform::SaveStore::setInt(audio::MusicManager::kMusicKey, 1);
        setLabel(N_("On"));
        source->play();
        if (music) music->musicStatus = true;
    }
}

void SettingController::OnParentGateReturn(const platform::Message& message) {
    platform::Log::info("fired PGreturn");
    const std::string key = message.asString();
    // Stays empty for an answer that matches no branch, such as "playtime", which TimeUpScreen
    // handles, and for the grown-ups' page, which loads a scene. The test at the end then opens
    // nothing.
    std::string address;
    if (key == app::link::LikeUs)
        address = OutboundLinks::social();
    else if (key == app::link::MoreGames)
        address = OutboundLinks::developerPage();
    else if (key == app::link::Privacy)
        address = OutboundLinks::privacy();
    else if (key == app::link::ContactUs)
        address = feedbackAddress(titleApp, "Your Message:");
    else if (key == app::link::RateMe)
        address = OutboundLinks::storeDetails() + GplayBundleId;
    else if (key == "qzsite")
        address = OutboundLinks::webSite();
    else if (key == app::link::GrownUps)
        platform::SceneManager::loadSceneAsync(app::scene::GrownUpSettings);
    if (!address.empty()) platform::Url::open(address);
}

}  // namespace ui
