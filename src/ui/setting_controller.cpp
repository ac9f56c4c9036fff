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
    setLabel(source && source->isPlaying() ? N_("On") : N_("Off"));
    // The game scene turns the music down while questions are asked; here it is full again.
    if (source) source->volume = 1;
}

void SettingController::onEnable() {
    Bus::addListener(app::msg::PARENTGATERETURN,
                     MessageHandler::of(this, &SettingController::OnParentGateReturn));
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
    auto gate = [this](const char* key) {
        Bus::send(this, app::msg::PARENTGATE, std::string(key));
    };
    auto show = [](platform::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    if (name == "likeus") {
        gate("LIKEUS");
    } else if (name == "music") {
        toggleMusic();
    } else if (name == "moregames") {
        gate("MOREGAMES");
    } else if (name == "privacy") {
        gate("PRIVACY");
    } else if (name == "contactus") {
        gate("CONTACTUS");
    } else if (name == "moreApps") {
        gate("QZSITE");
    } else if (name == "rateme") {
        gate("RATING");
    } else if (name == "grownups") {
        gate("GROWNUPS");
    } else if (name == "closeSettings") {
        show(settingObj, false);
    } else if (name == "credits") {
        show(creditObj, true);
        show(settingObj, false);
    } else if (name == "closeCredits") {
        show(creditObj, false);
        show(settingObj, true);
    } else if (name == "settingOpen") {
        show(settingObj, true);
    }
}

// What is shown and saved follows the music source itself, never a flag of its own.
void SettingController::toggleMusic() {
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
    std::string address;
    if (key == "likeus")
        address = OutboundLinks::social();
    else if (key == "moregames")
        address = OutboundLinks::developerPage();
    else if (key == "privacy")
        address = OutboundLinks::privacy();
    else if (key == "contactus")
        address = feedbackAddress(titleApp, "Your Message:");
    else if (key == "rateme")
        address = OutboundLinks::storeDetails() + GplayBundleId;
    else if (key == "qzsite")
        address = OutboundLinks::webSite();
    else if (key == "grownups")
        platform::SceneManager::loadSceneAsync(app::scene::GrownUpSettings);
    if (!address.empty()) platform::Url::open(address);
}

}  // namespace ui
