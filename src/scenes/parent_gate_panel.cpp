#include "scenes/parent_gate_panel.h"

#include "platform/media/audio_source.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/media/year_card.h"
#include "platform/services/translation.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {
constexpr int kGateSorting = 800;  // above every screen's pieces; the number pad is above this
}  // namespace

ui::ParentLock& addParentGate(Engine& e) {
    auto& gate = e.createObject("ParentGate");
    gate.add<AudioSource>(Resources::clip("audio/fx/gate-close"));
    auto& lock = gate.add<ui::ParentLock>();
    lock.oldestYear = ui::ParentLock::settingOldestYear();
    lock.validYear = ui::ParentLock::settingValidYear();
    lock.AndroidParentGate = ui::ParentLock::settingEnabled();

    auto& panel = e.createObject("ParentGatePanel", &gate);
    lock.popUpPanel = &panel;

    // A dim veil over the whole screen, whatever its shape, that takes the touches meant for
    // what is behind the panel.
    makeVeil(e, "ParentGateShade", panel, kGateSorting, Color::rgb(30, 30, 50, 150));

    // The card, the question and the number pad, drawn as the ad networks' check draws them.
    YearCard card = buildYearCard(
        e, panel,
        {"ParentGateCard", "ParentGateTitle", "ParentGateQuestion", "ParentGateYear",
         "ParentGateOk", "ParentGateOkLabel", "ParentGateClose"},
        N_("For grown-ups"), N_("Please type the year\nyou were born"), kGateSorting + 1);
    InputField& input = *card.field;
    input.maxLength = 6;
    lock.textInput = &input;
    card.ok->onClick.addListener(HandlerKey::owned(&lock, 1), [&lock] { lock.checkYearBirth(); });
    input.onSubmit.addListener(HandlerKey::owned(&lock, 2),
                               [&lock](const std::string&) { lock.checkYearBirth(); });
    card.close->onClick.addListener(HandlerKey::owned(&lock, 3), [&lock] { lock.closeTapped(); });

    // After three wrong years the card asks nothing for a minute: kind words and a clock
    // running down take the question's place.
    lock.lockSeconds = ui::ParentLock::settingLockSeconds();
    for (const char* piece : {"ParentGateQuestion", "ParentGateYear", "ParentGateOk"})
        lock.questionPieces.push_back(panel.findChild(piece));
    auto& wait = e.createObject("ParentGateWait", &panel);
    auto& words =
        makeLabel(e, "ParentGateWaitWords",
                  N_("Let's have a little rest.\nYou can try again when\nthe clock shows 0:00."),
                  {0, 0.75f, 0}, 0.36f, &wait, kGateSorting + 2);
    words.color = Color::rgb(52, 48, 92);
    makePicture(e, "ParentGateClockFace", "images/ui/clock", {-1.3f, -1.1f, 0}, {1.3f, 1.3f}, &wait,
                {kGateSorting + 2});
    auto& clock =
        makeLabel(e, "ParentGateClock", "1:00", {0.5f, -1.1f, 0}, 0.8f, &wait, kGateSorting + 2);
    clock.color = Color::rgb(255, 140, 40);
    lock.lockedView = &wait;
    lock.lockClock = &clock;
    wait.setActive(false);
    return lock;
}

}  // namespace scenes
