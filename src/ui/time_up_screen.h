// The calm screen once the day's play time is used up: the parrot rests and says goodbye, and
// nothing a child can reach goes on. A grown-up who passes the parent gate (key "PLAYTIME")
// may give ten more minutes or lift the limit for the rest of the day; at local midnight, or
// when the limit no longer holds, the screen gives way to the main menu by itself.
#pragma once

#include "platform/core/bus.h"
#include "platform/core/engine.h"

namespace ui {

class TimeUpScreen : public platform::Behaviour<TimeUpScreen> {
  public:
    platform::SceneObject* choices = nullptr;  // the grown-up's two buttons, after the gate

    void grownUpTapped();  // asks the parent gate
    void moreTime();
    void noLimitToday();
    void closeChoices();
    void OnParentGateReturn(const platform::Message& message);

  protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    void backToPlaying();
    float musicBefore_ = -1;
};

}  // namespace ui
