// A headless engine with its runtime, as every media test needs, and small helpers.
#pragma once

#include <memory>

#include "platform/backend/runtime.h"
#include "platform/core/engine.h"
#include "platform/media/camera.h"

namespace media_test {

struct Headless {
    explicit Headless(int w = 1024, int h = 768)
        : engine(platform::Engine::Config{true, 30}), runtime(engine, options(w, h)) {}
    static platform::RuntimeOptions options(int w, int h) {
        platform::RuntimeOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        return o;
    }
    // Screen pixel of a world point through the main camera.
    static platform::Vec2 px(float x, float y) {
        return platform::Camera::main().worldToScreen({x, y, 0});
    }
    platform::Engine engine;
    platform::Runtime runtime;
};

}  // namespace media_test
