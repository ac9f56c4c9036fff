/*
 * Collects the IRecyle components of its object once and passes reuse and retirement on to them,
 * switching the object on or off first.
 */
#include "audio/recycle_scene_object.h"

#include "audio/scene_object_util.h"
#include "platform/media/particle_system.h"

namespace audio {

void RecycleSceneObject::onCreate() {
    recycleComponents.clear();
    for (auto& c : object().components())
        if (auto* r = dynamic_cast<IRecyle*>(c.get())) recycleComponents.push_back(r);
}

void RecycleSceneObject::Restart() {
    object().setActive(true);
    for (auto* r : recycleComponents) r->Restart();
}

void RecycleSceneObject::Shutdown() {
    object().setActive(false);
    for (auto* r : recycleComponents) r->Shutdown();
}

void RecycleSceneObject::onUpdate() {
    auto* particles = object().get<platform::ParticleSystem>();
    // Destroy finds this component and calls Shutdown, so the object is deactivated, not deleted.
    if (particles && particles->isStopped()) SceneObjectUtil::Destroy(object());
}

}  // namespace audio
