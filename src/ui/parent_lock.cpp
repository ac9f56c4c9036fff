#include "ui/parent_lock.h"

#include <cmath>

#include "app/messages.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/services/gate_bounds.h"
#include "platform/services/settings.h"
#include "platform/services/year_check.h"

namespace ui {

using platform::Bus;
using platform::Log;
using platform::Message;
using platform::MessageHandler;

namespace {

// Every key that passes through the gate: what it logs when approved and what it answers.
struct GateKey {
    const char* key;
    const char* logLine;  // nullptr: none
    const char* answer;   // PARENTGATERETURN data; nullptr: OnGoToLink
};
constexpr GateKey kKeys[] = {
    {"LIKEUS", "opening likeus", app::link::LikeUs},
    {"MOREGAMES", "opening moregames", app::link::MoreGames},
    {"PRIVACY", "opening privacy", app::link::Privacy},
    {"CONTACTUS", "opening contactus", app::link::ContactUs},
    {"QZSITE", nullptr, "qzsite"},
    {"RATING", "opening rating", app::link::RateMe},
    {"CROSSPROMO", nullptr, nullptr},
    // The page of settings a child must not change (language, volumes, play time, ...).
    {"GROWNUPS", nullptr, app::link::GrownUps},
    // The calm screen of a used up play time: more time, or no limit for the rest of the day.
    {"PLAYTIME", nullptr, "playtime"},
};

// Counted for the whole run, so a child cannot wait the lock out by leaving the screen and
// coming back.
struct Tries {
    int wrongInARow = 0;
    double lockedUntil = -1;  // game time
};
Tries gTries;
const bool gTriesReset = platform::ClassState::onReset([] { gTries = {}; });

}  // namespace

double ParentLock::settingLockSeconds() {
    return platform::Settings::getInt("gate.lockSeconds", 60, 0, 3600);
}

bool ParentLock::locked() {
    return lockLeft() > 0;
}

double ParentLock::lockLeft() {
    return std::max(0.0, gTries.lockedUntil - platform::Time::time());
}

int ParentLock::settingOldestYear() {
    return platform::GateBounds::fromSettings().oldest;
}
int ParentLock::settingValidYear() {
    return platform::GateBounds::fromSettings().valid;
}
bool ParentLock::settingEnabled() {
    return platform::Settings::getBool("gate.enabled", true);
}

void ParentLock::onEnable() {
    Bus::addListener(app::msg::PARENTGATE, MessageHandler::of(this, &ParentLock::OnShowParentGate));
    Bus::addListener(app::msg::PARENTGATEHIDE,
                     MessageHandler::of(this, &ParentLock::OnHideParentGate));
    Bus::addListener(app::msg::OnShakeParent, MessageHandler::of(this, &ParentLock::OnShakeParent));
}

void ParentLock::onDisable() {
    Bus::removeListener(app::msg::PARENTGATE,
                        MessageHandler::of(this, &ParentLock::OnShowParentGate));
    Bus::removeListener(app::msg::PARENTGATEHIDE,
                        MessageHandler::of(this, &ParentLock::OnHideParentGate));
    Bus::removeListener(app::msg::OnShakeParent,
                        MessageHandler::of(this, &ParentLock::OnShakeParent));
}

void ParentLock::onStart() {
    (void)gTriesReset;
    showPanel(false);
    audioPlayer = object().get<platform::AudioSource>();
}

bool ParentLock::asking() const {
    return popUpPanel && popUpPanel->activeInHierarchy();
}

void ParentLock::rememberRest() {
    if (restKnown_ || !popUpPanel) return;
    panelRest_ = popUpPanel->localPosition();
    restKnown_ = true;
}

void ParentLock::showPanel(bool shown) {
    if (!popUpPanel) return;
    rememberRest();
    if (!shown) {
        shake_.kill();
        popUpPanel->setLocalPosition(panelRest_);
    }
    popUpPanel->setActive(shown);
    if (shown) showLocked(locked());
}

void ParentLock::showLocked(bool isLocked) {
    showingLock_ = isLocked;
    for (auto* piece : questionPieces)
        if (piece) piece->setActive(!isLocked);
    if (lockedView) lockedView->setActive(isLocked);
    if (isLocked) {
        clockShown_ = -1;
        showClock();
    } else if (textInput && asking()) {
        // The parent can type at once, on the keyboard or on the number pad beside the field.
        textInput->focus();
    }
}

void ParentLock::showClock() {
    if (!lockClock) return;
    const int seconds = static_cast<int>(std::ceil(lockLeft()));
    if (seconds == clockShown_) return;
    clockShown_ = seconds;
    const std::string ss = std::to_string(seconds % 60);
    lockClock->text = std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
    lockClock->object().touch();
}

void ParentLock::onUpdate() {
    if (!showingLock_ || !asking() || shake_.active()) return;
    if (!locked()) {
        if (textInput) textInput->setText("");
        showLocked(false);
        return;
    }
    showClock();
}

void ParentLock::OnShowParentGate(const Message& m) {
    if (textInput) textInput->setText("");
    if (!std::holds_alternative<std::string>(m.data) &&
        !std::holds_alternative<std::monostate>(m.data))
        return;              // a key is text; anything else is not a request
    goingTo = m.asString();  // no data: a key that matches nothing
    if (AndroidParentGate)
        showPanel(true);
    else
        parentGateApproved();
}

void ParentLock::OnHideParentGate(const Message&) {
    showPanel(false);
}

void ParentLock::checkYearBirth() {
    // Only a shown panel can be answered: a hidden gate has no question pending, and one that
    // refuses for a while judges nothing.
    if (!asking() || !textInput || locked()) return;
    switch (platform::checkYear(textInput->text, oldestYear, validYear)) {
        case platform::YearAnswer::BadFormat:
            wrongYear();
            Bus::send(this, app::msg::OnShakeParent, 0);
            return;
        case platform::YearAnswer::OutOfRange:
            wrongYear();
            Bus::send(this, app::msg::OnShakeParent, 0);
            Log::info("Year Entered Wrong");
            return;
        case platform::YearAnswer::Accepted:
            gTries.wrongInARow = 0;
            parentGateApproved();
            textInput->setText("");
            return;
    }
}

void ParentLock::wrongYear() {
    if (++gTries.wrongInARow < triesBeforeLock || lockSeconds <= 0) return;
    gTries.wrongInARow = 0;
    gTries.lockedUntil = platform::Time::time() + lockSeconds;
    Log::info("gate locked for " + std::to_string(static_cast<int>(lockSeconds)) + " s");
}

void ParentLock::parentGateApproved() {
    showPanel(false);
    Log::trace("gate pass " + goingTo);
    for (const GateKey& k : kKeys) {
        if (goingTo != k.key) continue;
        if (k.logLine) Log::info(k.logLine);
        if (k.answer)
            Bus::send(this, app::msg::PARENTGATERETURN, std::string(k.answer));
        else
            Bus::send(this, app::msg::OnGoToLink, 0);
        return;
    }
}

void ParentLock::OnShakeParent(const Message&) {
    if (!popUpPanel) return;
    rememberRest();
    // A shake already running starts over from the panel's place.
    shake_.kill();
    popUpPanel->setLocalPosition(panelRest_);
    // The whole card shakes, the number pad with it, and only then closes.
    if (textInput && asking() && !showingLock_) textInput->focus();
    shake_ =
        platform::Tween::shakePosition(*popUpPanel, ShakeTime, positionVibrate, vibration, 0, false)
            .onComplete([this] { closeParent(); });
}

void ParentLock::closeParent() {
    // The try that locked the gate: the card stays and says when to try again.
    if (locked()) {
        popUpPanel->setLocalPosition(panelRest_);
        showLocked(true);
        return;
    }
    showPanel(false);
}

void ParentLock::closeTapped() {
    if (audioPlayer) audioPlayer->play();
    showPanel(false);
}

}  // namespace ui
