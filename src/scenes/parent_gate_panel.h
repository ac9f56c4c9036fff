// The parent gate as a scene holds it: the gate object "ParentGate" with its panel (a shade that
// takes every touch behind it, the question, the year field "ParentGateYear" with its number
// pad, "ParentGateOk" and "ParentGateClose"), drawn above everything else of the scene.
#pragma once

#include "platform/core/engine.h"
#include "ui/parent_lock.h"

namespace scenes {

ui::ParentLock& addParentGate(platform::Engine& e);

}  // namespace scenes
