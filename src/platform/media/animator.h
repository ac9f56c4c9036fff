// Named animation states played at once with play("Yes"). A state is a short procedural motion
// of the object (bob, hop, shake, spin, pulse, squash, or several together) and/or a sequence of
// sprite frames; when a non-looping state ends it goes to its `next` state ("Idle" by default).
// Motions are offsets from the object's rest pose, re-applied each frame, so they never drift
// and moves by tweens still work. The state starts on the frame play() is called (time 0).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/media/sprite.h"

namespace platform {

enum class MotionType {
    Bob,     // up and down, sine: amplitude in world units
    Hop,     // jumps up and lands, |sine|: amplitude in world units
    Shake,   // side to side turning, as a head shake: amplitude in degrees
    Spin,    // full turns around z: amplitude in turns
    Pulse,   // uniform scale pulse: amplitude as a fraction (0.1 = +10%)
    Squash,  // squash and stretch (wider, then taller): amplitude as a fraction
    Sway,    // side to side movement: amplitude in world units
};

struct Motion {
    MotionType type = MotionType::Bob;
    float amplitude = 0.1f;
    float cycles = 1;  // repetitions over the state's duration
};

struct AnimationState {
    std::string name;
    float duration = 1;  // seconds (one loop for looping states)
    std::vector<Motion> motions;
    bool loop = false;
    std::string next = "Idle";  // where a non-looping state goes; empty = stay at rest
    // Optional sprite frames shown evenly over the duration on the object's SpriteRenderer or
    // Image (the first one found).
    std::vector<std::shared_ptr<Sprite>> frames;
    // Poses a second for a slow, gentle motion (breathing, a pulse now and then); 0 = every
    // frame. The poses are taken on the engine's clock, so animators at the same rate all
    // move in the same frames and the screen is redrawn once for them; in between nothing
    // changes and nothing is drawn. The state's length and its end stay exact.
    float posesPerSecond = 0;
};

class Animator : public Behaviour<Animator> {
  public:
    Animator() = default;
    explicit Animator(std::vector<AnimationState> states, std::string defaultState = "Idle")
        : states(std::move(states)), defaultState(std::move(defaultState)) {}

    std::vector<AnimationState> states;
    std::string defaultState = "Idle";  // played on enable
    // Held at the rest pose (a panel covers the object): no pose is applied and no frame is
    // asked for; the state's clock runs on, so letting go resumes where it would be.
    bool held = false;

    // The rate for gentle idle motions: a breath moves the mascot about a pixel a pose.
    static constexpr float kGentlePoses = 10;
    // The mascot's states: "Idle" gentle bob (loop, kGentlePoses), "Yes" happy hop with a
    // spin, "No" head shake, "Talk" small pulse.
    static std::vector<AnimationState> parrotStates();

    // Starts a state from its beginning (also when it is the current one). Unknown names log a
    // warning and change nothing.
    void play(std::string_view name);
    const std::string& currentState() const { return current_; }
    double stateTime() const;

  protected:
    void onEnable() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDisable() override;

  private:
    const AnimationState* find(std::string_view name) const;
    void removeApplied();
    std::string current_;
    double startTime_ = 0;
    // What is currently applied on top of the rest pose.
    Vec3 appliedOffset_{};
    float appliedAngle_ = 0;
    Vec2 appliedScale_{1, 1};
};

}  // namespace platform
