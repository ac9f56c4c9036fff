// A screen's word on where the keyboard focus goes first: the controls named here lead the
// order, in this order, ahead of reading order for the rest (a game's answers before its
// corner buttons). Names that are not reachable now are passed over. One per scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class FocusOrder : public Behaviour<FocusOrder> {
  public:
    std::vector<std::string> leading;
};

}  // namespace platform
