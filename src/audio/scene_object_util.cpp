/*
 * Chooses between pooling and plain cloning by whether an object carries RecycleSceneObject.
 * Instantiate and Destroy make the same test, so a pooled clone is switched off and an ordinary
 * one destroyed.
 */
#include "audio/scene_object_util.h"

#include "platform/core/class_state.h"
#include "platform/core/log.h"

namespace audio {

// Keyed by the template's address, and neither pointer is owned.
std::map<const RecycleSceneObject*, ObjectPool*> SceneObjectUtil::pools;

namespace {
const bool kReset = platform::ClassState::onReset([] { SceneObjectUtil::pools.clear(); });
}

platform::SceneObject* SceneObjectUtil::Instantiate(platform::SceneObject& original,
                                                    platform::Vec3 position) {
    auto* recyclable = original.get<RecycleSceneObject>();
    platform::Log::info(recyclable ? "recycle " + original.name() : std::string("recycle none"));
    if (recyclable) {
        auto* clone = GetObjectPool(*recyclable)->NextObject(position);
        // A pool may yield no clone, so callers must be ready for null.
        return clone ? &clone->object() : nullptr;
    }
    auto& clone = platform::Engine::get().clone(original, position);
    return &clone;
}

// Creates the pool on first request; later calls with the same template get the same one.
ObjectPool* SceneObjectUtil::GetObjectPool(RecycleSceneObject& reference) {
    auto it = pools.find(&reference);
    if (it != pools.end()) return it->second;
    auto& poolObject =
        platform::Engine::get().createObject(reference.object().name() + "ObjectPool");
    auto& pool = poolObject.add<ObjectPool>();
    pool.template_ = &reference;
    pools[&reference] = &pool;
    return &pool;
}

void SceneObjectUtil::Destroy(platform::SceneObject& object) {
    if (auto* recyclable = object.get<RecycleSceneObject>())
        recyclable->Shutdown();
    else
        platform::Engine::get().destroy(object);
}

void SceneObjectUtil::clearAll() {
    pools.clear();
}

}  // namespace audio
