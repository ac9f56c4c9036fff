// The level screen: a big picture button for every activity and play-all, and home.
#include <algorithm>

#include "app/home_btn_pressed.h"
#include "app/messages.h"
#include "platform/media/animator.h"
#include "platform/media/key_role.h"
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

    auto& home = makeButton(e, app::object::HomeButton, "images/ui/home", {-4.3f, 3.05f, 0},
                            {0.9f, 0.9f}, nullptr);
    // The home button acts when the pointer goes down on it (HomeBtnPressed hears that
    // itself); binding its click as well would run it twice.
    home.object().add<app::HomeBtnPressed>();
    home.object().add<KeyRole>();  // Escape does what home does

    // Row one: the first half of the activities (the four number games); row two: the rest
    // (sizes, shadows) and the big play-all last, its names clear of the strip at the bottom
    // edge where the ad banner goes.
    const float size = 1.75f;
    const double spacing = 2.2;
    auto entries = activityEntries();
    std::rotate(entries.begin(), entries.begin() + 1, entries.end());  // play-all last
    const size_t firstRow = (entries.size() + 1) / 2;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool top = i < firstRow;
        const size_t inRow = top ? firstRow : entries.size() - firstRow;
        const double column = static_cast<double>(top ? i : i - firstRow);
        const float x = static_cast<float>(spacing * (column - (inRow - 1) / 2.0));
        const Vec3 position{x, top ? 1.15f : -1.55f, 0};
        auto& b = makeActivityButton(e, entries[i], position, size, true, nullptr);
        b.add<DropIn>(0.05f * i, 7.f, 0.8f);
    }
}

}  // namespace scenes
