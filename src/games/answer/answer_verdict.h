// What every activity does when it judges an answer: the effect sound and the message that the
// voice, the mascot, the counter and the burst react to, and the drop that takes a refused
// touch button off the board. One place, so that the activities cannot drift apart.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace games {

class AnswerVerdict {
  public:
    // A refused button falls well below the visible area.
    static constexpr float kDropY = -15;
    static constexpr float kDropTime = 0.75f;

    // A wrong touch: the wrong sound, then WRONGANSWER (1).
    static void wrongTouch(platform::Component* sender);
    // A wrong drop: WRONGANSWER (1), then the wrong sound.
    static void wrongDrop(platform::Component* sender);
    // The right answer: the correct sound, CORRECTANSWER (1) and the burst (OnParticle) at
    // `burstAt`.
    static void right(platform::Component* sender, platform::Vec3 burstAt);
    // Drops a refused (or no longer wanted) button.
    static void drop(platform::SceneObject& button);
};

}  // namespace games
