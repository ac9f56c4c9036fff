// Marks a template as poolable: its clones are reused instead of recreated. A clone switches
// itself off (back to the pool) once the particle system on its object has stopped.
#pragma once

#include <vector>

#include "audio/i_recyle.h"
#include "platform/core/engine.h"

namespace audio {

class RecycleSceneObject : public platform::Behaviour<RecycleSceneObject> {
  public:
    // The other components of the object that hear about reuse, in component order; built
    // once, when the component is created.
    std::vector<IRecyle*> recycleComponents;

    void Restart();   // activate, then tell recycleComponents
    void Shutdown();  // deactivate, then tell recycleComponents

  protected:
    void onCreate() override;
    void onUpdate() override;
};

}  // namespace audio
