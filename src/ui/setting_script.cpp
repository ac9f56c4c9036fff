/*
 * Moves two panels by tweens and answers the buttons on them. Every move goes through slide(),
 * which remembers the target in screen pixels and converts it to world units with worldY().
 * onLateUpdate() converts the remembered targets again when the view changes size. onStart() has
 * to find the objects first, since slide() and setLabel() do nothing for a missing one. The music
 * switch goes by musicOn, not by whether the source is playing.
 */
#include "ui/setting_script.h"

#include "app/messages.h"
#include "audio/audio_manager.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/screen.h"
#include "platform/media/text.h"
#include "platform/services/save_store.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"
#include "platform/tween/tweens.h"
#include "ui/outbound_links.h"

namespace ui {

using platform::N_;
using platform::SceneObject;

namespace {

float screenHeight() {
    return static_cast<float>(platform::Screen::height());
}
float farAbove() {
    return 5 * screenHeight();
}
// Halved as a whole number, so an odd height rounds down: 769 gives 384.
float middle() {
    return static_cast<float>(platform::Screen::height() / 2);
}

platform::AudioSource* musicSource(SceneObject* musicManager) {
    return musicManager ? musicManager->get<platform::AudioSource>() : nullptr;
}

}  // namespace

float SettingScript::worldY(float pixelsFromBottom) {
    // Flips the height, because screenToWorld() counts y from the top. On a screen 768 high, 0
    // becomes 768, the bottom edge, and 3840 (five heights) becomes -3072, far above the top.
    return platform::Camera::main().screenToWorld({0, screenHeight() - pixelsFromBottom}).y;
}

std::string SettingScript::MyEscapeURL(std::string_view url) {
    return OutboundLinks::escape(url);
}

void SettingScript::onCreate() {
    setting = SceneObject::find(app::object::SettingBG);
}

void SettingScript::onStart() {
    info = SceneObject::find(app::object::InfoBG);
    setting = SceneObject::find(app::object::SettingBG);
    // Both panels are sent up from wherever the scene placed them, which also sets their first
    // targets for onLateUpdate().
    slide(setting, farAbove(), 0.5f, true);
    slide(info, farAbove(), 0.5f, true);
    musicManager = SceneObject::find(app::object::MusicManager);
    musicText = SceneObject::find(app::object::MusicText);
    // A missing key means a first start and is saved as 0, music on. Of a saved value only zero or
    // not zero counts, so a 2 would be read as 1, off.
    if (platform::SaveStore::hasKey(kMusicKey)) {
        musicOn = platform::SaveStore::getInt(kMusicKey) != 0 ? 1 : 0;
        setLabel(musicOn == 1 ? N_("Off") : N_("On"));
    } else {
        musicOn = 0;
        platform::SaveStore::setInt(kMusicKey, 0);
        setLabel(N_("On"));
    }
    if (SceneObject* title = SceneObject::find(app::object::InfoTitle))
        if (auto* text = title->get<platform::Text>()) {
            text->text = gameTitle;
            title->touch();
        }
}

// The target is kept in pixels rather than world units, because the same pixel height is a
// different world y once the window has changed.
void SettingScript::slide(SceneObject* panel, float pixels, float seconds, bool linear) {
    if (!panel) return;
    (panel == setting ? settingTarget_ : infoTarget_) = pixels;
    // A new slide takes over from one still running.
    platform::Tweens::of(engine()).kill(*panel);
    platform::Tween::moveY(*panel, worldY(pixels), seconds,
                           linear ? platform::Ease::Linear : platform::kDefaultEase);
}

void SettingScript::onLateUpdate() {
    const platform::Vec2 view = platform::Camera::main().viewSize();
    if (view.x == laidView_.x && view.y == laidView_.y) return;
    // laidView_ starts at zero, so the first call only records the view and leaves the opening
    // slides running.
    const bool first = laidView_.x == 0;
    laidView_ = view;
    if (first) return;
    for (auto [panel, target] :
         {std::pair{setting, settingTarget_}, std::pair{info, infoTarget_}}) {
        if (!panel) continue;
        // The running tween was aimed at a y measured on the old view and would pull the panel
        // back there, so it is ended before the panel is placed. x and z are kept.
        platform::Tweens::of(engine()).kill(*panel);
        const platform::Vec3 p = panel->position();
        panel->setPosition({p.x, worldY(target), p.z});
    }
}

void SettingScript::setLabel(const char* text) {
    auto* label = musicText ? musicText->get<platform::Text>() : nullptr;
    if (!label) return;
    label->text = text;
    musicText->touch();
}

void SettingScript::BtnTapped(std::string_view name) {
    audio::AudioManager::playPopButton();
    auto open = [](const std::string& address) { platform::Url::open(address); };
    if (name == app::link::LikeUs)
        open(OutboundLinks::social());
    else if (name == app::object::MusicSwitch)
        toggleMusic();
    else if (name == app::link::MoreGames)
        open(OutboundLinks::developerPage());
    else if (name == app::link::Privacy)
        open(OutboundLinks::privacy());
    else if (name == app::link::ContactUs)
        open(OutboundLinks::feedback(gameTitle, "Your Message: "));
    else if (name == app::link::RateMe)
        open(OutboundLinks::storeDetails() + GplayAppBundleID);
    else if (name == "close")
        closeDropDownSettings();
    else if (name == app::object::CreditsButton)
        dropDownInfo();
    else if (name == "link")
        open(OutboundLinks::webSite());
}

void SettingScript::toggleMusic() {
    auto* source = musicSource(musicManager);
    // The label names the state just reached. Flag, saved value and label change even when there
    // is no audio source to stop or start.
    if (musicOn == 0) {
        musicOn = 1;
        platform::SaveStore::setInt(kMusicKey, 1);
        setLabel(N_("Off"));
        if (source) source->stop();
    } else {
        musicOn = 0;
        platform::SaveStore::setInt(kMusicKey, 0);
        setLabel(N_("On"));
        if (source) source->play();
    }
}

void SettingScript::dropDownSettings() {
    audio::AudioManager::playPopButton();
    slide(setting, 0, 1);
}

// Sends both panels up, whichever of them is open. Five screen heights in five seconds is one
// height a second on average, much slower than the one-second drop.
void SettingScript::closeDropDownSettings() {
    audio::AudioManager::playPopButton();
    slide(setting, farAbove(), 5);
    slide(info, farAbove(), 5);
}

void SettingScript::dropDownInfo() {
    audio::AudioManager::playPopButton();
    // The info panel comes down to the middle while the settings panel leaves; closeDropDownInfo()
    // makes the opposite exchange.
    slide(info, middle(), 1);
    slide(setting, farAbove(), 5);
}

// The drop-down goes back where it came down (the bottom edge), not to the middle of the
// screen: there it would lie over the settings panel's buttons and take their taps.
void SettingScript::closeDropDownInfo() {
    audio::AudioManager::playPopButton();
    slide(info, farAbove(), 5);
    slide(setting, 0, 1);
}

void SettingScript::playBtn() {
    audio::AudioManager::playPopButton();
    platform::SceneManager::loadScene(app::scene::LevelScreenAlt);
}

}  // namespace ui
