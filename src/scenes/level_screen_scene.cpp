// The level screen: seven big picture buttons (the six activities and play-all) and home.
#include "app/home_btn_pressed.h"
#include "platform/media/animator.h"
#include "platform/services/translation.h"
#include "scenes/activity_buttons.h"
#include "scenes/drop_in.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

void buildLevelScreen(Engine& e) {
    makeBackground(e, "images/backgrounds/level");
    auto& title = makeLabel(e, "Title", N_("Let's play!"), {0, 3.1f, 0}, 0.8f);
    title.color = Color::rgb(255, 140, 40);
    title.outlineWidth = 0.05f;

    auto& home =
        makeButton(e, "HomeButton", "images/ui/home", {-4.3f, 3.05f, 0}, {0.9f, 0.9f}, nullptr);
    // The home button acts when the pointer goes down on it (HomeBtnPressed hears that
    // itself); binding its click as well would run it twice.
    home.object().add<app::HomeBtnPressed>();

    // Row one: the four number games; row two: sizes, shadows and the big play-all, its names
    // clear of the strip at the bottom edge where the ad banner goes.
    const float size = 1.75f;
    const std::array<std::pair<int, Vec3>, 7> places{{
        {1, {-3.3f, 1.15f, 0}},
        {2, {-1.1f, 1.15f, 0}},
        {3, {1.1f, 1.15f, 0}},
        {4, {3.3f, 1.15f, 0}},
        {5, {-2.2f, -1.55f, 0}},
        {6, {0.0f, -1.55f, 0}},
        {0, {2.2f, -1.55f, 0}},
    }};
    int order = 0;
    for (auto& [number, position] : places) {
        for (auto& entry : kActivities) {
            if (entry.number != number) continue;
            auto& b = makeActivityButton(e, entry, position, size, true, nullptr);
            b.add<DropIn>(0.05f * order++, 7.f, 0.8f);
        }
    }
}

}  // namespace scenes
