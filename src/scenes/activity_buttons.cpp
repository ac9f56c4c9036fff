/*
 * Makes the buttons that start activities. The entries, play-all and then the list, each become a
 * button with a ProgressBtnScript on the same object, and a press hands that script the entry's
 * number. The row builder places them side by side without labels.
 */
#include "scenes/activity_buttons.h"

#include "app/messages.h"
#include "app/progress_btn_script.h"
#include "app/question_activity.h"
#include "games/activity_list.h"
#include "platform/services/translation.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

std::vector<ActivityEntry> activityEntries() {
    std::vector<ActivityEntry> entries{{app::kPlayAll, "images/levels/play-all", N_("Play all")}};
    for (auto& activity : games::kActivityList)
        entries.push_back({activity.number, activity.picture, activity.title});
    return entries;
}

SceneObject& makeActivityButton(Engine& e, const ActivityEntry& entry, Vec3 position, float size,
                                bool withLabel, SceneObject* parent) {
    std::string name = app::object::ActivityButton + std::to_string(entry.number);
    auto& button = makeButton(e, name, entry.picture, position, {size, size}, nullptr, parent);
    auto& script = button.object().add<app::ProgressBtnScript>();
    int number = entry.number;
    // The number is captured by value because the entry may be gone by the time of a press:
    // buildActivityRow's entries are a local vector.
    button.onClick.addListener(HandlerKey::owned(&script),
                               [&script, number] { script.selectGame(number); });
    if (withLabel) {
        auto& label = makeLabel(e, name + "Label", std::string(entry.label),
                                {0, -size * 0.5f - 0.28f, 0}, 0.36f, &button.object());
        label.outlineWidth = 0.035f;
    }
    return button.object();
}

void buildActivityRow(Engine& e, Vec3 center, float size, float spacing, SceneObject* parent) {
    const auto entries = activityEntries();
    // Half the row's span lies left of the centre: five entries spaced 2 apart around 0 run from
    // -4 to 4. Play-all is always present, so the unsigned size() - 1 cannot wrap.
    float x0 = center.x - spacing * (entries.size() - 1) / 2.f;
    for (size_t i = 0; i < entries.size(); ++i)
        makeActivityButton(e, entries[i], {x0 + spacing * i, center.y, center.z}, size, false,
                           parent);
}

}  // namespace scenes
