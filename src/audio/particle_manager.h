// Shows a burst of colour where a right answer landed, through the object pool.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"

namespace audio {

class ParticleManager : public platform::Behaviour<ParticleManager> {
  public:
    platform::SceneObject* effectTemplate = nullptr;  // particle system + RecycleSceneObject
    platform::Color32 particlecolor{255, 196, 40, 255};

    void OnParticle(const platform::Message& m);

  protected:
    void onCreate() override;
    void onDisable() override;
};

}  // namespace audio
