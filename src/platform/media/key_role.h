// What a key does besides moving the focus: Escape (and a controller's B) presses the control
// marked Back that a finger could reach now, R presses the one marked Replay. Marking the
// close button of every panel, gate and popup and each screen's way home gives "back one step"
// without a list of screens: whatever covers the screen covers the controls below it too.
#pragma once

#include "platform/core/component.h"

namespace platform {

class KeyRole : public Behaviour<KeyRole> {
  public:
    enum class Role { Back, Replay };
    KeyRole() = default;
    explicit KeyRole(Role role) : role(role) {}
    Role role = Role::Back;
};

}  // namespace platform
