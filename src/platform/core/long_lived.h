// The one live copy of a component that outlives scene loads (the managers the main menu
// makes). The first copy claims it in its create hook and its object is marked long-lived; a
// copy made when that scene is entered again finds the slot taken and destroys its own object
// before it does anything else. Asked before any copy claimed it, the slot takes the first
// such component the scenes hold. Empty again with every new engine, and once its object is
// gone.
#pragma once

#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace platform {

template <class T>
class LongLived {
  public:
    LongLived() {
        ClassState::onReset([this] { live_ = {}; });
    }

    T* get() {
        if (!live_) {
            if (T* found = Engine::get().findComponent<T>()) {
                live_ = found;
                found->object().markLongLived();
            }
        }
        return live_.get();
    }

    // From the create hook: true when `self` is now the live copy; false when another one is,
    // and self's object has been destroyed.
    bool claim(T& self) {
        if (live_) {
            Engine::get().destroy(self.object());
            return false;
        }
        live_ = &self;
        self.object().markLongLived();
        return true;
    }

  private:
    Ref<T> live_;
};

}  // namespace platform
