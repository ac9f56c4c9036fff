// The settings screen's music switch: turns the long-lived music on or off and saves the
// choice ("musicCheck": 1 on, 2 off), so it holds at the next start.
#pragma once

#include "platform/core/engine.h"
#include "platform/media/text.h"

namespace scenes {

class MusicToggle : public platform::Behaviour<MusicToggle> {
public:
    platform::Text* label = nullptr;
    void toggle();

protected:
    void onStart() override { refresh(); }

private:
    void refresh();
};

}  // namespace scenes
