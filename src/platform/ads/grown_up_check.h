// The ad SDKs' own check before a tapped ad opens anything: the parent gate's year question,
// with the same bounds (settings gate.oldestYear, gate.validYear), asked over the ad. Only an
// accepted year opens the address, and only through Url::open's allow-list; a wrong year, a
// tap elsewhere or the close control opens nothing. As at the gate, a wrong year shakes the
// whole card, its number pad with it, and only then closes it. It lives on the ad layer
// (AdLayer).
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tweens.h"

namespace platform {

class InputField;

class GrownUpCheck : public Behaviour<GrownUpCheck> {
  public:
    static constexpr int kSorting = 830;  // above every ad, below the field's keypad
    static constexpr const char* kCloseName = "AdGrownUpsClose";  // the card's close control
    static constexpr float kShakeSeconds = 0.5f;

    // Builds the panel under `object` (hidden until ask()).
    static GrownUpCheck& build(SceneObject& object);

    // Asks the question; `opened` runs after the address was opened.
    void ask(std::string address, std::function<void()> opened);
    void dismiss();
    bool asking() const;
    // Fits the panel to the visible area (the ad layer calls it each frame).
    void layout(Vec2 viewMin, Vec2 viewMax);

  private:
    void answered(const std::string& text);
    void stopShaking();
    ObjectRef panel_;
    ObjectRef box_;  // the card, scaled to the view
    InputField* field_ = nullptr;
    std::string address_;
    std::function<void()> opened_;
    Tween shake_;  // a wrong year: the card shakes, then closes; nothing is judged meanwhile
};

}  // namespace platform
