// The engine system that drives web downloads: it polls them in beginFrame, so a routine
// awaiting a download resumes in the same frame in which the transfer ended.
#pragma once

#include "platform/core/engine.h"

namespace platform {

class WebSystem : public EngineSystem {
  public:
    void beginFrame() override;
};

}  // namespace platform
