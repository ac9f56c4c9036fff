// The media benchmark's scene: what the media layer draws (sprites, a label, a button, an input
// field, a particle burst), registered as "Demo".
#pragma once

#include "platform/core/engine.h"

namespace platform {

class DemoScene {
  public:
    static void registerWith(Engine& engine);  // registers "Demo"
    static void build(Engine& engine);
};

}  // namespace platform
