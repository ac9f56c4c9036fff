// Class-level (static) game state that must start fresh with every engine, so that each test,
// and each run of the app, begins from the values the classes declare.
#pragma once

#include <functional>

namespace platform {

class ClassState {
  public:
    // Registers a function that puts a class's static fields back to their first values.
    // Returns true so it can initialise a static: `static const bool r = ClassState::onReset(..)`.
    static bool onReset(std::function<void()> reset);
    static void resetAll();  // called by the engine when it is made
};

}  // namespace platform
