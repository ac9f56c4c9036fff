// The game scene's binding of the question counter: one step each time a question starts.
#pragma once

#include "platform/core/engine.h"

namespace scenes {

class ScoreBinding : public platform::Behaviour<ScoreBinding> {
public:
    void OnQuestionFired();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace scenes
