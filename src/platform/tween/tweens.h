// Tweens: moves, punches and shakes of scene objects over game time.
//
// A tween starts on the frame after it is made (a duration of 0 is applied on that next frame),
// reads its start value when it starts, and ends exactly on its end value: a move at its target,
// a punch at the rotation it started from, a shake where it started. onComplete runs right after
// the last step. Tweens belong to their target: they die with it, and kill(target) stops them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/tween/ease.h"

namespace platform {

class TweenState;

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(std::move(s)) {}
    Tween& onComplete(std::function<void()> fn);
    bool active() const;
    void kill();

    // Moves the world position to `to` over `duration` seconds.
    static Tween move(SceneObject& target, Vec3 to, float duration, Ease ease = kDefaultEase);
    // Moves the world y to `y`, keeping x and z.
    static Tween moveY(SceneObject& target, float y, float duration, Ease ease = kDefaultEase);
    // Moves from world y `fromY` to where the object is now.
    static Tween moveFromY(SceneObject& target, float fromY, float duration,
                           Ease ease = kDefaultEase);
    static Tween scaleTo(SceneObject& target, Vec3 to, float duration, Ease ease = kDefaultEase);
    // Swings the rotation by `punch` degrees and back, `vibrato` swings, each smaller; elasticity
    // 0..1 is how far the swings pass the start on the way back.
    static Tween punchRotation(SceneObject& target, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween punchScale(SceneObject& target, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    // Shakes the position around its start by up to `strength`, `vibrato` moves per second,
    // `randomness` degrees of direction change; snapping rounds to whole units.
    static Tween shakePosition(SceneObject& target, float duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false);
    // A plain timer driving a callback with eased progress (fades, pulses).
    static Tween value(SceneObject& owner, float duration, std::function<void(float)> apply,
                       Ease ease = kDefaultEase);

  private:
    std::shared_ptr<TweenState> state_;
};

// The running tweens of one engine: the FrameStep its frame runs.
class Tweens : public FrameStep {
  public:
    // The engine's tweens, made and handed to it on first use.
    static Tweens& of(Engine& engine);
    void add(std::shared_ptr<TweenState> t);
    void step(double dt, std::uint64_t frame) override;
    void kill(const SceneObject& target);
    int count() const { return static_cast<int>(tweens_.size()); }
    void clear() override { tweens_.clear(); }
    bool busy() const override { return !tweens_.empty(); }

  private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace platform
