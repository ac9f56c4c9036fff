/*
 * Turns the current state into a pose each frame and lays it over the object's transform.
 * onLateUpdate works out from the engine's clock how far the state has run, sums its motions into
 * an offset, an angle and a scale, adds them and remembers the amounts. removeApplied takes
 * exactly those amounts off again. play only sets the state's name and start time, so a change
 * shows at the next onLateUpdate.
 */
#include "platform/media/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/media/image.h"
#include "platform/media/sprite_renderer.h"

namespace platform {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
float smooth(float u) {
    return u * u * (3 - 2 * u);
}
}  // namespace

std::vector<AnimationState> Animator::parrotStates() {
    return {
        {"Idle",
         2.4f,
         {{MotionType::Bob, 0.05f, 1}, {MotionType::Squash, 0.015f, 1}},
         true,
         "",
         {},
         kGentlePoses},
        {"Yes", 0.9f, {{MotionType::Hop, 0.45f, 2}, {MotionType::Spin, 1, 1}}, false, "Idle", {}},
        {"No", 0.8f, {{MotionType::Shake, 14, 3}}, false, "Idle", {}},
        {"Talk", 0.6f, {{MotionType::Pulse, 0.05f, 2}}, false, "Idle", {}},
    };
}

// The first match wins when names repeat. The pointer leads into states, so it holds only until
// that vector changes.
const AnimationState* Animator::find(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::play(std::string_view name) {
    if (!find(name)) {
        Log::warning("animator on " + object().name() + " has no state " + std::string(name));
        return;
    }
    current_ = std::string(name);
    startTime_ = Engine::current() ? engine().time() : 0;
}

double Animator::stateTime() const {
    return current_.empty() ? 0 : engine().time() - startTime_;
}

void Animator::onEnable() {
    if (!defaultState.empty() && find(defaultState)) play(defaultState);
}

void Animator::removeApplied() {
    SceneObject& o = object();
    // Leaving early avoids the setters, whose touch() would count as a change to the picture.
    if (appliedOffset_ == Vec3{} && appliedAngle_ == 0 && appliedScale_ == Vec2{1, 1}) return;
    Vec3 s = o.localScale();
    o.setLocalPosition(o.localPosition() - appliedOffset_);
    o.setLocalRotation(o.localRotation() - Vec3{0, 0, appliedAngle_});
    o.setLocalScale({s.x / appliedScale_.x, s.y / appliedScale_.y, s.z});
    appliedOffset_ = {};
    appliedAngle_ = 0;
    appliedScale_ = {1, 1};
}

// Offsets come off before the frame's updates and tweens, and go back on after them, so
// everything else sees (and moves) the rest pose.
void Animator::onUpdate() {
    removeApplied();
}

void Animator::onDisable() {
    removeApplied();
}

void Animator::onLateUpdate() {
    removeApplied();
    if (held) return;
    const AnimationState* s = find(current_);
    if (!s) return;
    // The minimum keeps the divisions by duration below from dividing by zero.
    float duration = std::max(0.01f, s->duration);
    auto t = static_cast<float>(stateTime());
    if (!s->loop && t >= duration) {
        std::string next = s->next;
        // With no usable next state the name stays empty and the object rests, since the old pose
        // is already off.
        current_.clear();
        if (!next.empty() && find(next)) {
            play(next);
            s = find(current_);
            t = 0;
        } else {
            return;
        }
    }
    // The next frame this state needs: its next pose, and its end.
    if (!s->loop) engine().wakeAt(startTime_ + duration);
    if (s->posesPerSecond > 0) {
        // The last pose time on the clock's grid (never before the state began).
        const double rate = s->posesPerSecond;
        // At 10 poses a second and time 2.37 the pose is number 23, taken at 2.3, and the next
        // wake is at 2.4. The 1e-6 keeps a wake that lands a rounding error short of 2.4 from
        // counting as pose 23 again.
        const double poses = std::floor(engine().time() * rate + 1e-6);
        t = std::max(0.f, static_cast<float>(poses / rate - startTime_));
        engine().wakeAt((poses + 1) / rate);
    } else if (!s->motions.empty() || !s->frames.empty()) {
        engine().wakeNextFrame();
    }
    // A 2.4 s loop at t = 3 gives u = 0.25, where a one-cycle Bob is at its top.
    float u = s->loop ? std::fmod(t, duration) / duration : std::min(1.f, t / duration);
    Vec3 offset{};
    float angle = 0;
    Vec2 scale{1, 1};
    for (const Motion& m : s->motions) {
        float c = m.cycles, a = m.amplitude;
        switch (m.type) {
            case MotionType::Bob:
                offset.y += a * std::sin(2 * kPi * c * u);
                break;
            case MotionType::Hop:
                // Half a sine wave per cycle, so 2 cycles touch the ground at u = 0, 0.5 and 1.
                offset.y += a * std::abs(std::sin(kPi * c * u));
                break;
            case MotionType::Sway:
                offset.x += a * std::sin(2 * kPi * c * u);
                break;
            case MotionType::Shake: {
                // A single run fades to 0 at its end; a fading loop would jump back to full
                // strength at each wrap.
                float decay = s->loop ? 1 : 1 - u;
                angle += a * std::sin(2 * kPi * c * u) * decay;
                break;
            }
            case MotionType::Spin:
                // A single run eases in and out (u = 0.25 gives 56 degrees of one turn, not 90); a
                // loop turns at constant speed.
                angle += 360 * a * (s->loop ? u : smooth(u));
                break;
            case MotionType::Pulse: {
                float k = 1 + a * std::abs(std::sin(kPi * c * u));
                scale = {scale.x * k, scale.y * k};
                break;
            }
            case MotionType::Squash: {
                float k = a * std::sin(2 * kPi * c * u);
                scale = {scale.x * (1 + k), scale.y * (1 - k)};
                break;
            }
        }
    }
    if (!s->frames.empty()) {
        // With 4 frames u = 0.6 picks index 2, and u = 1 would give 4, so it is capped at 3.
        // removeApplied does not restore the sprite.
        auto i = std::min(s->frames.size() - 1, static_cast<size_t>(u * s->frames.size()));
        if (auto* sr = object().get<SpriteRenderer>())
            sr->sprite = s->frames[i];
        else if (auto* img = object().get<Image>())
            img->sprite = s->frames[i];
    }
    SceneObject& o = object();
    Vec3 sc = o.localScale();
    o.setLocalPosition(o.localPosition() + offset);
    o.setLocalRotation(o.localRotation() + Vec3{0, 0, angle});
    o.setLocalScale({sc.x * scale.x, sc.y * scale.y, sc.z});
    appliedOffset_ = offset;
    appliedAngle_ = angle;
    appliedScale_ = scale;
}

}  // namespace platform
