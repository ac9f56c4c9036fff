// The activity buttons (every activity of the list, and play-all), as the level screen and the main
// menu show them. Each carries a ProgressBtnScript bound with its activity number.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace scenes {

struct ActivityEntry {
    int number;
    std::string_view picture;
    std::string_view label;
};

// In the order children meet them: play-all first, then the activity list.
std::vector<ActivityEntry> activityEntries();

platform::SceneObject& makeActivityButton(platform::Engine& e, const ActivityEntry& entry,
                                          platform::Vec3 position, float size, bool withLabel,
                                          platform::SceneObject* parent);

// One row of them all, centred on `center`.
void buildActivityRow(platform::Engine& e, platform::Vec3 center, float size, float spacing,
                      platform::SceneObject* parent);

}  // namespace scenes
