// The main menu: title, the mascot, a big Play button and a row of activity buttons that go
// straight into a game. It also makes the long-lived objects.
#include <array>

#include "app/credit_controller.h"
#include "app/messages.h"
#include "app/play_btn.h"
#include "app/progress_btn_script.h"
#include "platform/media/animator.h"
#include "platform/media/resources.h"
#include "scenes/activity_buttons.h"
#include "scenes/drop_in.h"
#include "scenes/parent_gate_panel.h"
#include "scenes/scenes.h"
#include "scenes/sticker_book_panel.h"
#include "scenes/ui_factory.h"
#include "ui/title_tween.h"

namespace scenes {

using namespace platform;

void buildMainMenu(Engine& e) {
    addLongLivedObjects(e);
    makeBackground(e, "images/backgrounds/menu");

    auto& title = makeLabel(e, "Title", "Little Parrot", {0.4f, 2.55f, 0}, 1.15f);
    title.color = Color::rgb(255, 140, 40);
    title.outlineWidth = 0.06f;
    title.outlineColor = Color::white();
    title.shadow = true;
    title.object().add<ui::TitleTween>();

    auto& parrot =
        makePicture(e, "Mascot", "images/parrot", {-3.3f, -0.1f, 0}, {2.8f, 2.8f}, nullptr, {10});
    parrot.add<Animator>(Animator::parrotStates());
    parrot.add<DropIn>(0.35f);

    auto& play = makeButton(e, app::object::PlayButton, "images/ui/play", {0.9f, 0.15f, 0},
                            {2.3f, 2.3f}, nullptr);
    auto& playBtn = play.object().add<app::PlayBtn>();
    play.onClick.addListener(HandlerKey::owned(&playBtn), [&playBtn] { playBtn.LoadLevel(); });
    // A gentle "press me" pulse now and then; between pulses it rests, so the still menu costs
    // next to nothing to draw.
    play.object().add<Animator>(std::vector<AnimationState>{
        {"Idle", 1.1f, {{MotionType::Pulse, 0.06f, 1}}, false, "Rest", {}, Animator::kGentlePoses},
        {"Rest", 2.2f, {}, false, "Idle", {}}});
    play.object().add<DropIn>(0.55f);

    auto& settings = makeButton(e, "SettingsButton", "images/ui/settings", {4.3f, 3.05f, 0},
                                {0.9f, 0.9f}, nullptr);
    auto& credits = settings.object().add<app::CreditController>();
    settings.onClick.addListener(HandlerKey::owned(&credits),
                                 [&credits] { credits.creditEvent(1); });

    // Clear of the strip at the bottom edge where the ad banner goes.
    buildActivityRow(e, {0, -2.35f, 0}, 1.12f, 1.36f, nullptr);

    // The sticker book, right of Play.
    buildStickerBook(e, {3.45f, 0.15f, 0}, 1.45f);

    buildCrossPromo(e, {-4.3f, 3.05f, 0}, 0.9f);

    // The year question in front of this screen's ways out.
    addParentGate(e);
}

}  // namespace scenes
