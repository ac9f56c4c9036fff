// The front for making and disposing of short-lived effects: recyclable templates are served
// from a pool, anything else is cloned and destroyed as usual.
#pragma once

#include <map>

#include "audio/object_pool.h"
#include "audio/recycle_scene_object.h"
#include "platform/core/engine.h"

namespace audio {

class SceneObjectUtil {
  public:
    static std::map<const RecycleSceneObject*, ObjectPool*> pools;

    static platform::SceneObject* Instantiate(platform::SceneObject& original,
                                              platform::Vec3 position);
    static ObjectPool* GetObjectPool(RecycleSceneObject& reference);
    static void Destroy(platform::SceneObject& object);
    // Forgets every pool; the pool objects go away with their scene.
    static void clearAll();
};

}  // namespace audio
