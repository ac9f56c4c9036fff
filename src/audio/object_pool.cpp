/*
 * Hands out recyclable clones: NextObject takes an inactive one or has CreateInstance clone the
 * template, then calls Restart on it.
 */
#include "audio/object_pool.h"

namespace audio {

RecycleSceneObject* ObjectPool::NextObject(platform::Vec3 position) {
    RecycleSceneObject* chosen = nullptr;
    for (auto* clone : poolInstances) {
        // The loop runs to the end, so the last inactive clone wins and the others are moved too.
        if (!clone->object().activeSelf()) {
            clone->object().setPosition(position);
            chosen = clone;
        }
    }
    if (!chosen) chosen = CreateInstance(position);
    if (chosen) chosen->Restart();
    return chosen;
}

RecycleSceneObject* ObjectPool::CreateInstance(platform::Vec3 position) {
    if (!template_) return nullptr;
    auto& clone = engine().clone(template_->object(), position, &object());
    clone.setPosition(position);
    auto* recyclable = clone.get<RecycleSceneObject>();
    if (recyclable) poolInstances.push_back(recyclable);
    return recyclable;
}

}  // namespace audio
