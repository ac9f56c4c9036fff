// The parent gate: a year-of-birth question in front of every way out of the game. A requester
// sends PARENTGATE with a gate key; the gate asks; on a year within [oldestYear, validYear] it
// announces the key's answer (PARENTGATERETURN with a return key, or OnGoToLink), which the
// requester listens for and acts on. A wrong year shakes the panel and closes it; nothing is
// sent. The gate knows nothing about the actions it guards.
//   Idle --PARENTGATE--> Asking --right year--> Idle (answer sent)
//                        Asking --wrong year--> Shaking --shake done--> Idle
//                        Asking --close / PARENTGATEHIDE--> Idle (nothing sent)
// With AndroidParentGate false a request is approved at once and nothing is shown.
// A gate a child cannot out-guess: after triesBeforeLock wrong years in a row it refuses for
// lockSeconds of game time, for every request of the run whichever screen asks (the count
// is the class's, not one screen's): the card then says so kindly and shows a clock running
// down instead of the question. A right year starts the count again.
#pragma once

#include <string>
#include <vector>

#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/input_field.h"
#include "platform/media/text.h"
#include "platform/tween/tweens.h"

namespace ui {

class ParentLock : public platform::Behaviour<ParentLock> {
  public:
    // Set with the scene.
    platform::SceneObject* popUpPanel = nullptr;
    platform::InputField* textInput = nullptr;
    platform::AudioSource* audioPlayer = nullptr;  // taken from the gate's object at start
    int oldestYear = 0;
    int validYear = 0;
    bool AndroidParentGate = true;
    std::string goingTo;
    int triesBeforeLock = 3;
    double lockSeconds = 60;  // 0: never locks
    // The question's pieces, hidden while the gate refuses, and what is shown instead.
    std::vector<platform::SceneObject*> questionPieces;
    platform::SceneObject* lockedView = nullptr;
    platform::Text* lockClock = nullptr;  // "0:59"
    float ShakeTime = 0.5f;
    int vibration = 100;
    platform::Vec3 positionVibrate{1, 0, 0};

    // The bounds and the switch as the settings give them (gate.oldestYear, gate.validYear,
    // gate.enabled), for the scene to set.
    static int settingOldestYear();
    static int settingValidYear();
    static bool settingEnabled();
    static double settingLockSeconds();  // gate.lockSeconds

    // Whether the gate refuses now, and for how many more seconds.
    static bool locked();
    static double lockLeft();

    void OnShowParentGate(const platform::Message& m);
    void OnHideParentGate(const platform::Message& m);
    void OnShakeParent(const platform::Message& m);

    // Bound to the panel's confirm and close controls.
    void checkYearBirth();
    void closeTapped();

    bool asking() const;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void parentGateApproved();
    void closeParent();
    void showPanel(bool shown);
    void rememberRest();  // the panel's place, which a shake returns to
    void wrongYear();
    void showLocked(bool locked);  // the clock instead of the question, or back
    void showClock();

    platform::Tween shake_;
    platform::Vec3 panelRest_{};
    bool restKnown_ = false;
    bool showingLock_ = false;
    int clockShown_ = -1;
};

}  // namespace ui
