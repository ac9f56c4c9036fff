// A pool of clones of one recyclable template, on a scene object made at run time and named
// after the template ("Burst" -> "BurstObjectPool"). Clones are children of the pool object.
#pragma once

#include <vector>

#include "audio/recycle_scene_object.h"
#include "platform/core/engine.h"

namespace audio {

class ObjectPool : public platform::Behaviour<ObjectPool> {
  public:
    RecycleSceneObject* template_ = nullptr;         // the template's recyclable component
    std::vector<RecycleSceneObject*> poolInstances;  // every clone made, in creation order

    // Reuses the most recently created inactive clone (moved to `position`), or makes one.
    RecycleSceneObject* NextObject(platform::Vec3 position);
    RecycleSceneObject* CreateInstance(platform::Vec3 position);

  protected:
    void onDisable() override { poolInstances.clear(); }
};

}  // namespace audio
