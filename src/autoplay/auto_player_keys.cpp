// The bot's hands without a finger: keys, a game controller or one switch.
#include <cmath>
#include <string>

#include "autoplay/auto_player.h"
#include "platform/core/log.h"
#include "platform/media/input.h"
#include "platform/media/key_focus.h"

namespace autoplay {

using platform::Input;
using platform::Key;
using platform::KeyFocus;
using platform::Log;
using platform::SceneObject;

namespace {
// Presses before the bot gives up on reaching a control (it picks something else then).
constexpr int kMostSteps = 40;

bool reachable(SceneObject* o) {
    auto* focus = KeyFocus::current();
    if (!focus || !o) return false;
    for (SceneObject* c : focus->controls())
        if (c == o) return true;
    return false;
}
}  // namespace

AutoPlayer::Hands AutoPlayer::handsNamed(const std::string& name) {
    if (name == "keys") return Hands::Keys;
    if (name == "controller") return Hands::Controller;
    if (name == "switch") return Hands::Switch;
    return Hands::Touch;
}

void AutoPlayer::plugController() {
    if (!options_.plugPad || !options_.plugPad())
        Log::warning("autoplay: no virtual game controller");
}

bool AutoPlayer::aimKeys(SceneObject* object, bool carry) {
    if (!reachable(object)) return false;
    goal_ = object;
    cameFrom_ = {};
    goalCarry_ = carry;
    goalSteps_ = 0;
    goalSince_ = engine_.time();
    Log::trace(std::string("autoplay ") + (carry ? "carry " : "choose ") + object->name());
    return true;
}

// -1 lets the held controller button go.
void AutoPlayer::pressKey(int key) {
    if (options_.with != Hands::Controller) {
        if (key >= 0) Input::injectKey(static_cast<Key>(key));
        return;
    }
    if (!options_.padKey) return;
    if (heldButton_ >= 0) options_.padKey(heldButton_, false);
    heldButton_ = key;
    if (key >= 0) options_.padKey(key, true);
}

void AutoPlayer::stepKeys() {
    KeyFocus* focus = KeyFocus::current();
    SceneObject* goal = goal_.get();
    if (!focus || !goal || ++goalSteps_ > kMostSteps) {
        goal_ = {};
        return;
    }
    const bool carrying = focus->carrying();
    // Scanning moves the ring: the child only waits and presses at the right moment.
    const double pace = options_.with == Hands::Switch ? 0.1 : pause(0.25, 0.6);
    nextActionAt_ = engine_.time() + pace;
    if (carrying) {
        // Over its place (the first after where it was): let go there.
        if (focus->carriedPlace() == 1 || options_.with != Hands::Switch) {
            pressKey(static_cast<int>(Key::Enter));
            goal_ = {};
        }
        return;
    }
    if (!reachable(goal)) {
        goal_ = {};
        return;
    }
    if (focus->ringShown() && focus->focused() == goal) {
        // A controller has A for both.
        const bool space = options_.with != Hands::Controller && chance(0.5);
        pressKey(static_cast<int>(space ? Key::Space : Key::Enter));
        if (!goalCarry_) goal_ = {};
        return;
    }
    switch (options_.with) {
        case Hands::Switch:
            // The first press of a scanning switch only shows the ring.
            if (!focus->ringShown()) pressKey(static_cast<int>(Key::Space));
            if (engine_.time() - goalSince_ > 60) goal_ = {};
            --goalSteps_;  // waiting is not a step
            return;
        case Hands::Controller: {
            // The d-pad way whose next control is nearest to it (a thumb that looks where
            // it goes); Right when the ring is not up yet.
            if (!focus->ringShown() || !focus->focused()) {
                pressKey(static_cast<int>(Key::Right));
                return;
            }
            Key best = Key::Right;
            float bestDistance = 1e9f;
            for (Key k : {Key::Right, Key::Left, Key::Up, Key::Down}) {
                SceneObject* next = focus->after(k);
                // Not back where it just came from: that way lies going to and fro.
                if (!next || next == focus->focused() || next == cameFrom_.get()) continue;
                const float d = platform::Vec3::distanceXY(next->position(), goal->position());
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            cameFrom_ = focus->focused();
            pressKey(static_cast<int>(best));
            return;
        }
        default:
            pressKey(static_cast<int>(Key::Tab));
            return;
    }
}

}  // namespace autoplay
