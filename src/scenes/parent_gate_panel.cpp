#include "scenes/parent_gate_panel.h"

#include "platform/media/audio_source.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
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

    makeShape(e, "ParentGateCard", Sprite::roundedRect(), {0, 0, 0}, {8.8f, 6.2f}, panel,
              kGateSorting + 1, Color::rgb(255, 251, 240));

    auto& title = makeLabel(e, "ParentGateTitle", "For grown-ups", {-1.9f, 2.3f, 0}, 0.5f, &panel,
                            kGateSorting + 2);
    title.color = Color::rgb(255, 140, 40);
    auto& question = makeLabel(e, "ParentGateQuestion", "Please type the year\nyou were born",
                               {-1.9f, 1.2f, 0}, 0.34f, &panel, kGateSorting + 2);
    question.color = Color::rgb(52, 48, 92);

    auto& field = e.createObject("ParentGateYear", &panel);
    field.setLocalPosition({-1.9f, -0.1f, 0});
    field.add<LayoutRect>(Vec2{3.0f, 0.9f});
    auto& input = field.add<InputField>();
    input.digitsOnly = true;
    input.maxLength = 6;
    input.placeholder = "YYYY";
    input.fontSize = 0.55f;
    input.sortingOrder = kGateSorting + 2;
    // The number pad opens on the card's right half.
    input.keypadOffset = {4.0f, -0.15f};
    input.keypadKeySize = 0.88f;
    lock.textInput = &input;

    auto& ok = makeShape(e, "ParentGateOk", Sprite::roundedRect(), {-1.9f, -1.55f, 0},
                         {2.2f, 0.9f}, panel, kGateSorting + 2, Color::rgb(110, 190, 90));
    auto& okLabel = makeLabel(e, "ParentGateOkLabel", "OK", {0, 0, 0}, 0.45f, &ok,
                              kGateSorting + 3);
    okLabel.color = Color::white();
    auto& okButton = ok.add<Button>();
    okButton.onClick.addListener(HandlerKey::owned(&lock, 1), [&lock] { lock.checkYearBirth(); });
    input.onSubmit.addListener(HandlerKey::owned(&lock, 2),
                               [&lock](const std::string&) { lock.checkYearBirth(); });

    makeButton(
        e, "ParentGateClose", "images/ui/close", {3.75f, 2.45f, 0}, {0.75f, 0.75f},
        [&lock] { lock.closeTapped(); }, &panel, kGateSorting + 2);
    return lock;
}

}  // namespace scenes
