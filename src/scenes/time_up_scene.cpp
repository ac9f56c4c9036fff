// The calm screen of a used up play time: the parrot resting under its goodbye, a small
// grown-ups' button in a corner, and behind the parent gate the two choices for today.
#include "app/messages.h"
#include "platform/ads/no_banner_here.h"
#include "platform/services/translation.h"
#include "scenes/parent_gate_panel.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"
#include "ui/time_up_screen.h"

namespace scenes {

using namespace platform;

void buildTimeUpScene(Engine& e) {
    constexpr int kSorting = 300;
    makeBackground(e, "images/backgrounds/menu");
    e.createObject("NoBannerHere").add<NoBannerHere>();
    auto& holder = e.createObject("TimeUpScreen");
    auto& screen = holder.add<ui::TimeUpScreen>();

    makePicture(e, app::object::RestingParrot, "images/parrot", {0, -0.6f, 0}, {3.2f, 3.2f});
    auto& words = makeLabel(e, "Goodbye", platform::N_("That's all for today!\nSee you tomorrow!"),
                            {0, 2.2f, 0}, 0.62f);
    words.outlineWidth = 0.05f;

    // Small and out of the way: it is for a grown-up, and asks the year question first.
    makeButton(e, app::object::GrownUpsButton, "images/ui/settings", {4.45f, 3.2f, 0}, {0.7f, 0.7f},
               [&screen] { screen.grownUpTapped(); });

    auto& choices = e.createObject("PlayTimeChoices");
    screen.choices = &choices;
    makeVeil(e, "PlayTimeVeil", choices, kSorting - 1, Color::rgb(30, 30, 50, 120));
    auto& card = makeCard(e, "PlayTimeCard", {0, 0, 0}, {6.6f, 3.4f}, &choices, kSorting);
    auto& question = makeLabel(e, "PlayTimeQuestion", N_("Play time is over for today."),
                               {0, 1.0f, 0}, 0.32f, &card, kSorting + 1);
    question.color = Color::rgb(50, 50, 80);
    makeWordButton(e, "MoreTime", N_("10 more minutes"), {0, 0.05f, 0}, {4.2f, 0.7f}, &card,
                   kSorting + 1, [&screen] { screen.moreTime(); });
    makeWordButton(e, "NoLimitToday", N_("No limit for today"), {0, -0.95f, 0}, {4.2f, 0.7f}, &card,
                   kSorting + 1, [&screen] { screen.noLimitToday(); });
    makeButton(
        e, "PlayTimeClose", "images/ui/close", {3.0f, 1.4f, 0}, {0.6f, 0.6f},
        [&screen] { screen.closeChoices(); }, &card, kSorting + 2);

    addParentGate(e);
}

}  // namespace scenes
