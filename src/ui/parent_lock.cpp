#include "ui/parent_lock.h"

#include "app/messages.h"
#include "platform/core/log.h"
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
    {"LIKEUS", "opening likeus", "likeus"},
    {"MOREGAMES", "opening moregames", "moregames"},
    {"PRIVACY", "opening privacy", "privacy"},
    {"CONTACTUS", "opening contactus", "contactus"},
    {"QZSITE", nullptr, "qzsite"},
    {"RATING", "opening rating", "rateme"},
    {"CROSSPROMO", nullptr, nullptr},
    // The page of settings a child must not change (language, volumes, play time, ...).
    {"GROWNUPS", nullptr, "grownups"},
};

// Bounds that admit any parent's (or grandparent's) year of birth and refuse what a child of
// three to six would type: their own year, a brother's or sister's, "2020".
constexpr int kOldestYear = 1900;
constexpr int kValidYear = 2006;

}  // namespace

int ParentLock::settingOldestYear() {
    return platform::Settings::getInt("gate.oldestYear", kOldestYear, 1000, 9999);
}
int ParentLock::settingValidYear() {
    return platform::Settings::getInt("gate.validYear", kValidYear, 1000, 9999);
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
    // The parent can type at once, on the keyboard or on the number pad beside the field.
    if (shown && textInput) textInput->focus();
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
    // Only a shown panel can be answered: a hidden gate has no question pending.
    if (!asking() || !textInput) return;
    switch (platform::checkYear(textInput->text, oldestYear, validYear)) {
        case platform::YearAnswer::BadFormat:
            Bus::send(this, app::msg::OnShakeParent, 0);
            return;
        case platform::YearAnswer::OutOfRange:
            Bus::send(this, app::msg::OnShakeParent, 0);
            Log::info("Year Entered Wrong");
            return;
        case platform::YearAnswer::Accepted:
            parentGateApproved();
            textInput->setText("");
            return;
    }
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
    shake_ =
        platform::Tween::shakePosition(*popUpPanel, ShakeTime, positionVibrate, vibration, 0, false)
            .onComplete([this] { closeParent(); });
}

void ParentLock::closeParent() {
    showPanel(false);
}

void ParentLock::closeTapped() {
    if (audioPlayer) audioPlayer->play();
    showPanel(false);
}

}  // namespace ui
