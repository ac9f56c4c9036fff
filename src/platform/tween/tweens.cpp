/*
 * Animates scene objects by advancing shared TweenState records once per engine step. The Tween
 * factories fill a record and make() adds it to the engine's Tweens; the Tween handle keeps the
 * same record, so kill() and onComplete() act on a running tween. step() reads the start value
 * with begin() on a tween's first turn, then writes the value for the elapsed fraction with
 * applyAt(). Tweens are stepped in the order they were added, so of two that write the same
 * property the later one wins.
 */
#include "platform/tween/tweens.h"

#include "platform/tween/calm_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/engine.h"

namespace platform {

enum class TweenKind { Move, MoveY, Scale, PunchRotation, PunchScale, Shake, Value };

class TweenState {
  public:
    ObjectRef target;
    TweenKind kind = TweenKind::Move;
    // `from` is read when the tween begins. `to` depends on the kind: the goal of a move or scale,
    // the size of a punch, or the strength of a shake per axis.
    Vec3 from{}, to{};
    float duration = 0;
    double elapsed = 0;
    Ease ease = kDefaultEase;
    std::uint64_t createdFrame = 0;
    bool started = false, done = false, killed = false;
    int vibrato = 10;
    float elasticity = 1, randomness = 90;
    bool snapping = false;
    // Offsets from `from`, evenly spaced in time and filled by begin().
    std::vector<Vec3> shakeKeys;
    std::function<void()> complete;
    std::function<void(float)> apply;
};

namespace {

std::shared_ptr<TweenState> make(SceneObject& target, TweenKind kind, float duration, Ease ease) {
    auto s = std::make_shared<TweenState>();
    s->target = &target;
    s->kind = kind;
    s->duration = std::max(0.f, duration);
    s->ease = ease;
    // step() compares this with its own frame number to leave the tween alone in the frame that
    // made it.
    s->createdFrame = target.engine().frameCount();
    Tweens::of(target.engine()).add(s);
    return s;
}

// Damped swing for punches: 0 at both ends, `vibrato` half swings, each smaller.
float punchCurve(float t, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1) return 0;
    // With vibrato 2, t = 0.25 gives 1 * 0.75 and t = 0.75 gives -1 * 0.25. Elasticity scales only
    // the negative swings, so 0 removes the swing back.
    float s = std::sin(t * std::max(1, vibrato) * std::numbers::pi_v<float>) * (1 - t);
    return s < 0 ? s * elasticity : s;
}

// Runs at the first step rather than at creation, so changes made to the object in between count
// as part of its start.
void begin(TweenState& t, SceneObject& o) {
    switch (t.kind) {
        case TweenKind::Move:
            t.from = o.position();
            break;
        case TweenKind::MoveY:
            t.from = o.position();
            break;
        case TweenKind::Scale:
            t.from = o.localScale();
            break;
        case TweenKind::PunchRotation:
            t.from = o.localRotation();
            break;
        case TweenKind::PunchScale:
            t.from = o.localScale();
            break;
        case TweenKind::Shake: {
            t.from = o.position();
            // Seeded from the frame number, so a run that repeats frame for frame shakes the same
            // way; shakes that begin in the same frame share their random sequence.
            std::mt19937 rng(static_cast<unsigned>(o.engine().frameCount() * 2654435761u));
            std::uniform_real_distribution<float> turn(-t.randomness, t.randomness);
            // Duration 0.5 with vibrato 10 gives 5 keys with fades 1, 0.8, 0.6, 0.4 and 0.2; the
            // zero key added after the loop brings the object home.
            int n = std::max(2, static_cast<int>(std::lround(t.duration * t.vibrato)));
            float angle = std::uniform_real_distribution<float>(0, 360)(rng);
            for (int i = 0; i < n; ++i) {
                float fade = 1 - static_cast<float>(i) / n;
                // Half a turn plus or minus the randomness throws each key roughly to the other
                // side of the last.
                angle += 180 + turn(rng);
                float r = angle * std::numbers::pi_v<float> / 180;
                Vec3 k{std::cos(r) * t.to.x * fade, std::sin(r) * t.to.y * fade,
                       std::sin(r * 0.7f) * t.to.z * fade};
                if (t.snapping) k = {std::round(k.x), std::round(k.y), std::round(k.z)};
                t.shakeKeys.push_back(k);
            }
            t.shakeKeys.push_back({});
            break;
        }
        case TweenKind::Value:
            break;
    }
}

void applyAt(TweenState& t, SceneObject& o, float u) {
    float e = evaluate(t.ease, u);
    switch (t.kind) {
        case TweenKind::Move:
            o.setPosition(Vec3::lerp(t.from, t.to, e));
            break;
        case TweenKind::MoveY: {
            // The position is read afresh so that x and z keep whatever else has moved them; only
            // y belongs to this tween.
            Vec3 p = o.position();
            p.y = t.from.y + (t.to.y - t.from.y) * e;
            o.setPosition(p);
            break;
        }
        case TweenKind::Scale:
            o.setLocalScale(Vec3::lerp(t.from, t.to, e));
            break;
        case TweenKind::PunchRotation:
            o.setLocalRotation(t.from + t.to * punchCurve(u, t.vibrato, t.elasticity));
            break;
        case TweenKind::PunchScale:
            o.setLocalScale(t.from + t.to * punchCurve(u, t.vibrato, t.elasticity));
            break;
        case TweenKind::Shake: {
            // The end writes the start position itself, leaving no rounding error behind.
            if (u >= 1) {
                o.setPosition(t.from);
                break;
            }
            // Six keys span five intervals: u = 0.5 gives f = 2.5, halfway between keys 2 and 3.
            // The index is capped in case rounding puts f on the last key.
            float f = u * (t.shakeKeys.size() - 1);
            size_t i = static_cast<size_t>(f);
            Vec3 k =
                Vec3::lerp(t.shakeKeys[i], t.shakeKeys[std::min(i + 1, t.shakeKeys.size() - 1)],
                           f - static_cast<float>(i));
            o.setPosition(t.from + k);
            break;
        }
        case TweenKind::Value:
            if (t.apply) t.apply(e);
            break;
    }
}

}  // namespace

Tween& Tween::onComplete(std::function<void()> fn) {
    // Replaces an earlier callback. It runs only when the tween reaches its end, not when it is
    // killed.
    if (state_) state_->complete = std::move(fn);
    return *this;
}
bool Tween::active() const {
    return state_ && !state_->done && !state_->killed;
}
void Tween::kill() {
    // Only marks the record: the object stays where it is, and the next step() drops the tween.
    if (state_) state_->killed = true;
}

Tween Tween::move(SceneObject& target, Vec3 to, float duration, Ease ease) {
    auto s = make(target, TweenKind::Move, duration, ease);
    s->to = to;
    return Tween(s);
}
Tween Tween::moveY(SceneObject& target, float y, float duration, Ease ease) {
    auto s = make(target, TweenKind::MoveY, duration, ease);
    s->to = {0, y, 0};
    return Tween(s);
}
Tween Tween::moveFromY(SceneObject& target, float fromY, float duration, Ease ease) {
    // The goal must be read before the object is moved to its start, or the tween would end where
    // it began.
    Vec3 end = target.position();
    Vec3 start = end;
    start.y = fromY;
    target.setPosition(start);  // shown at the start at once, not one frame later
    auto s = make(target, TweenKind::MoveY, duration, ease);
    s->to = end;
    return Tween(s);
}
Tween Tween::scaleTo(SceneObject& target, Vec3 to, float duration, Ease ease) {
    auto s = make(target, TweenKind::Scale, duration, ease);
    s->to = to;
    return Tween(s);
}
Tween Tween::punchRotation(SceneObject& target, Vec3 punch, float duration, int vibrato,
                           float elasticity) {
    auto s = make(target, TweenKind::PunchRotation, duration, Ease::Linear);
    // Calm is read once, here, so switching it later does not change a running punch. A zero punch
    // still takes its full time and completes.
    s->to = CalmMotion::on() ? Vec3{} : punch;
    s->vibrato = vibrato;
    s->elasticity = std::clamp(elasticity, 0.f, 1.f);
    return Tween(s);
}
Tween Tween::punchScale(SceneObject& target, Vec3 punch, float duration, int vibrato,
                        float elasticity) {
    auto s = make(target, TweenKind::PunchScale, duration, Ease::Linear);
    s->to = CalmMotion::on() ? Vec3{} : punch;
    s->vibrato = vibrato;
    s->elasticity = std::clamp(elasticity, 0.f, 1.f);
    return Tween(s);
}
Tween Tween::shakePosition(SceneObject& target, float duration, Vec3 strength, int vibrato,
                           float randomness, bool snapping) {
    auto s = make(target, TweenKind::Shake, duration, Ease::Linear);
    s->to = CalmMotion::on() ? Vec3{} : strength;
    s->vibrato = std::max(1, vibrato);
    s->randomness = randomness;
    s->snapping = snapping;
    return Tween(s);
}
Tween Tween::value(SceneObject& owner, float duration, std::function<void(float)> apply,
                   Ease ease) {
    auto s = make(owner, TweenKind::Value, duration, ease);
    // Receives the eased progress, ending with exactly 1. The owner supplies the engine and the
    // lifetime: once it is gone, the calls stop.
    s->apply = std::move(apply);
    return Tween(s);
}

Tweens& Tweens::of(Engine& engine) {
    // Installed at first use. The cast below is unchecked, so the engine's frame step must be a
    // Tweens.
    if (!engine.frameStep()) engine.setFrameStep(std::make_unique<Tweens>());
    return static_cast<Tweens&>(*engine.frameStep());
}

void Tweens::add(std::shared_ptr<TweenState> t) {
    tweens_.push_back(std::move(t));
}

void Tweens::kill(const SceneObject& target) {
    for (auto& t : tweens_)
        if (t->target.get() == &target) t->killed = true;
}

void Tweens::step(double dt, std::uint64_t frame) {
    // Callbacks may add tweens, which would invalidate iteration over the live list. The copy
    // shares the records, so a tween killed by an earlier callback is still skipped in this pass.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        if (t->done || t->killed) continue;
        SceneObject* o = t->target.get();
        if (!o) {
            t->killed = true;
            continue;
        }
        if (t->createdFrame == frame) continue;  // starts on the frame after it was made
        if (!t->started) {
            t->started = true;
            begin(*t, *o);
        }
        t->elapsed += dt;
        // A zero duration goes straight to the end instead of dividing by zero.
        float u = t->duration <= 0 ? 1.f : static_cast<float>(t->elapsed / t->duration);
        // A sum of steps that falls a hair short of the duration still counts as the end and costs
        // no extra frame.
        if (u >= 1 - 1e-6f) u = 1;
        applyAt(*t, *o, u);
        if (u >= 1) {
            // Set before the callback, so active() is already false inside it.
            t->done = true;
            if (t->complete) t->complete();
        }
    }
    std::erase_if(tweens_, [](auto& t) { return t->done || t->killed; });
}

}  // namespace platform
