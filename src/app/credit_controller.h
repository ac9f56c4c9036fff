// Controls bound with a number: 1 opens the settings screen, 2 the maker's web page (the
// address is the setting "links.makerSite"); anything else does nothing.
#pragma once

#include "platform/core/engine.h"

namespace app {

class CreditController : public platform::Behaviour<CreditController> {
  public:
    void creditEvent(int numTapped);
};

}  // namespace app
