// A piece the child drags with a finger: it keeps its grip point under the pointer, is drawn
// above everything else while held, and on release hands itself to its activity to be judged.
// Derived supplies release(), which calls its activity's checkPosition(spriteNumber), and
// moved() and tapped(), which tell the activity that the child is at it or let a piece go
// where it was picked up (no drag), and dropPlace(), where the piece belongs on the board (for
// keys, which carry the piece there: DragSource).
#pragma once

#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/camera.h"
#include "platform/media/drag_source.h"
#include "platform/media/graphic.h"

namespace games {

template <class Derived>
class DragPiece : public platform::Behaviour<Derived>, public platform::DragSource {
  public:
    // Added to the piece's sorting orders while it is held (boards stay below 50, particles
    // sit at 500).
    static constexpr int kDragLift = 200;

    DragPiece() = default;
    // A copy is not held: it keeps the editor values only.
    DragPiece(const DragPiece& o)
        : platform::Behaviour<Derived>(o), spriteNumber(o.spriteNumber), offset(o.offset) {}

    int spriteNumber = 0;     // the piece's index 0 to 3, written by the activity's setup
    platform::Vec3 offset{};  // piece minus pointer, world units, taken when the pointer goes down

    // A release closer than this (world units) to where the piece was picked up is a tap.
    static constexpr float kTapDistance = 0.15f;

    void onPointerDown(const platform::PointerEvent& e) override {
        offset = this->object().position() - pointerWorld(e);
        pickedAt_ = this->object().position();
        lift();
        static_cast<Derived&>(*this).moved();
    }
    void onDrag(const platform::PointerEvent& e) override {
        this->object().setPosition(pointerWorld(e) + offset);
        static_cast<Derived&>(*this).moved();
    }
    void onPointerUp(const platform::PointerEvent&) override {
        drop();
        const bool tap =
            platform::Vec3::distanceXY(this->object().position(), pickedAt_) < kTapDistance;
        static_cast<Derived&>(*this).release();
        if (tap) static_cast<Derived&>(*this).tapped();
    }

    // Keys gave the carry up: back where it was picked up, with nothing judged.
    void onPointerCancel(const platform::PointerEvent&) override {
        drop();
        this->object().setPosition(pickedAt_);
    }

    std::vector<platform::Vec3> dropPlaces() const override {
        if (const platform::SceneObject* target = static_cast<const Derived&>(*this).dropPlace())
            return {target->position()};
        return {};
    }

    bool lifted() const { return !lifted_.empty(); }

  protected:
    // Hidden while held (the board is cleared under the finger): no raised order is left behind.
    void onDisable() override { drop(); }

  private:
    // The pointer at screen depth 0; the camera looks straight at the board, so x and y are
    // exact there.
    static platform::Vec3 pointerWorld(const platform::PointerEvent& e) {
        return platform::Camera::main().screenToWorld(e.screen);
    }

    void lift() {
        drop();
        liftTree(this->object());
        this->object().touch();
    }
    void liftTree(platform::SceneObject& o) {
        for (auto& c : o.components())
            if (auto* g = dynamic_cast<platform::Graphic*>(c.get())) {
                lifted_.emplace_back(g, g->sortingOrder);
                g->sortingOrder += kDragLift;
            }
        for (auto* child : o.children()) liftTree(*child);
    }
    void drop() {
        if (lifted_.empty()) return;
        for (auto& [g, order] : lifted_) g->sortingOrder = order;
        lifted_.clear();
        this->object().touch();
    }

    std::vector<std::pair<platform::Graphic*, int>> lifted_;
    platform::Vec3 pickedAt_{};
};

}  // namespace games
