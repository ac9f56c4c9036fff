// The activity buttons (six activities and play-all), as the level screen and the main menu
// show them. Each carries a ProgressBtnScript bound with its activity number.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/engine.h"

namespace scenes {

struct ActivityEntry {
    int number;
    std::string_view picture;
    std::string_view label;
};

// In the order children meet them: play-all first.
extern const std::array<ActivityEntry, 7> kActivities;

platform::SceneObject& makeActivityButton(platform::Engine& e, const ActivityEntry& entry,
                                          platform::Vec3 position, float size, bool withLabel,
                                          platform::SceneObject* parent);

// One row of all seven, centred on `center`.
void buildActivityRow(platform::Engine& e, platform::Vec3 center, float size, float spacing,
                      platform::SceneObject* parent);

}  // namespace scenes
