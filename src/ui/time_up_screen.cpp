/*
 * Holds the player on a rest screen while PlayTime says the time is up. It mutes the music at the
 * start and gives it back its volume when disabled. A grown-up's tap asks the parent gate, the
 * answer "playtime" reveals the choices, and each choice changes PlayTime before the main menu is
 * loaded. onUpdate() leaves by the same way once the limit no longer applies.
 */
#include "ui/time_up_screen.h"

#include <string>

#include "app/messages.h"
#include "app/play_time.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"

namespace ui {

using platform::Bus;
using platform::MessageHandler;

namespace {
platform::AudioSource* music() {
    auto* o = platform::SceneObject::find(app::object::MusicManager);
    return o ? o->get<platform::AudioSource>() : nullptr;
}
}  // namespace

void TimeUpScreen::onEnable() {
    Bus::addListener(app::msg::PARENTGATERETURN,
                     MessageHandler::of(this, &TimeUpScreen::OnParentGateReturn));
}

void TimeUpScreen::onStart() {
    // The choices start hidden, so that the gate's answer is what reveals them.
    closeChoices();
    if (auto* playTime = app::PlayTime::instance()) playTime->sayGoodbye();
    // Calm: the music goes quiet while the parrot rests.
    if (auto* m = music()) {
        musicBefore_ = m->volume;
        m->volume = 0;
    }
}

void TimeUpScreen::onDisable() {
    Bus::removeListener(app::msg::PARENTGATERETURN,
                        MessageHandler::of(this, &TimeUpScreen::OnParentGateReturn));
    // A negative musicBefore_ means no volume was remembered, so nothing is put back. It is set to
    // -1 again afterwards, so the old volume is not applied a second time.
    if (auto* m = music(); m && musicBefore_ >= 0) m->volume = musicBefore_;
    musicBefore_ = -1;
}

void TimeUpScreen::onUpdate() {
    // The next day, or a limit that no longer holds: play may go on.
    auto* playTime = app::PlayTime::instance();
    // Without a PlayTime there is no limit to wait for, so that case leaves the screen too.
    if (!playTime || !playTime->timeUp()) backToPlaying();
}

void TimeUpScreen::grownUpTapped() {
    Bus::send(this, app::msg::PopButton, 1);
    Bus::send(this, app::msg::PARENTGATE, std::string("PLAYTIME"));
}

void TimeUpScreen::OnParentGateReturn(const platform::Message& message) {
    // PARENTGATERETURN also carries answers meant for other listeners, such as the settings links,
    // so the text has to match.
    if (message.asString() == "playtime" && choices) choices->setActive(true);
}

void TimeUpScreen::moreTime() {
    // The time is added before the scene changes, so that the limit is already moved when play
    // goes on.
    if (auto* playTime = app::PlayTime::instance()) playTime->addMinutes();
    backToPlaying();
}

void TimeUpScreen::noLimitToday() {
    if (auto* playTime = app::PlayTime::instance()) playTime->endLimitForToday();
    backToPlaying();
}

void TimeUpScreen::closeChoices() {
    if (choices) choices->setActive(false);
}

void TimeUpScreen::backToPlaying() {
    platform::SceneManager::loadScene(app::scene::MainMenu);
}

}  // namespace ui
