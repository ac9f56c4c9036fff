// The real game scene running one of the two drag activities, with its pieces, its target and
// the messages it sent at hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/box_collider_2d.h"
#include "support/game_harness.h"

template <class Activity, class Piece>
struct DragGame {
    explicit DragGame(int activityNumber) : h(activityNumber) { h.step(); }

    GameHarness h;

    Activity& game() const { return *h.component<Activity>("GameManager"); }
    platform::SceneObject& piece(int i) const { return *game().choicesObjects.at(i); }
    Piece& drag(int i) const { return *piece(i).template get<Piece>(); }
    platform::SceneObject& target() const { return *game().dropTarget(); }
    platform::Vec3 targetAt() const { return target().position(); }
    int right() const { return Activity::positionOfAnswer; }
    int wrong(int k = 1) const { return (right() + k) % Activity::kPieces; }
    bool draggable(int i) const {
        return piece(i).template get<platform::BoxCollider2D>()->isHittable();
    }

    // A fresh question with no routine of an earlier one left running.
    void newQuestion() {
        game().stopAllRoutines();
        game().SetupQuestion();
        h.step();
        h.clearLog();
    }

    // Puts piece i `distance` from the target along `direction` (depth kept). Float rounding is
    // pushed outward, so the distance is never below the one asked for; returns the distance
    // the activity will measure.
    float placeAt(int i, platform::Vec2 direction, float distance) {
        const platform::Vec3 t = targetAt();
        const float z = piece(i).position().z;
        const float len = std::hypot(direction.x, direction.y);
        float measured = 0;
        for (int k = 0; k < 64; ++k) {
            const float d = distance * (1.0f + 1e-7f * static_cast<float>(k));
            piece(i).setPosition({t.x + direction.x / len * d, t.y + direction.y / len * d, z});
            measured = platform::Vec3::distanceXY(piece(i).position(), t);
            if (measured >= distance) break;
        }
        return measured;
    }

    // The pointer going up on piece i where it lies, without a drag.
    void release(int i) { drag(i).onPointerUp(platform::PointerEvent{}); }

    int sent(const std::string& message) const { return h.count("msg " + message + " "); }
    // The answer and burst messages since the log was last cleared, in order.
    std::vector<std::string> answerMessages() const {
        std::vector<std::string> out;
        for (auto& line : h.lines("msg "))
            if (line.find("ANSWER ") != std::string::npos ||
                line.find("OnParticle ") != std::string::npos)
                out.push_back(line);
        return out;
    }
};

inline void expectNear(platform::Vec3 actual, platform::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Release distances from the target's centre: right below 1.0, wrong from 1.0 on.
struct ReleaseCase {
    const char* name;
    platform::Vec2 direction;
    float distance;
    bool right;
};
inline constexpr ReleaseCase kReleaseCases[] = {
    {"x 0.99", {1, 0}, 0.99f, true},        {"-x 0.99", {-1, 0}, 0.99f, true},
    {"y 0.99", {0, 1}, 0.99f, true},        {"-y 0.99", {0, -1}, 0.99f, true},
    {"diagonal 0.99", {1, 1}, 0.99f, true}, {"centre", {1, 0}, 0.0f, true},
    {"x 1.0", {1, 0}, 1.0f, false},         {"-x 1.0", {-1, 0}, 1.0f, false},
    {"y 1.0", {0, 1}, 1.0f, false},         {"-y 1.0", {0, -1}, 1.0f, false},
    {"diagonal 1.0", {1, 1}, 1.0f, false},  {"-diagonal 1.0", {-1, -1}, 1.0f, false},
};
