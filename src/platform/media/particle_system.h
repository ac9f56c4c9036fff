// A cheerful burst: confetti (or a sprite) in startColor with slight hue changes, thrown out,
// spinning, falling with gravity and fading. It bursts every time its object is enabled (when
// playOnEnable) and with play(); isStopped() is true once every particle is gone. Particles are
// simulated on game time. Drawn above the board by default.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/media/graphic.h"
#include "platform/media/sprite.h"

namespace platform {

class ParticleSystem : public Behaviour<ParticleSystem>, public Graphic {
  public:
    ParticleSystem() { sortingOrder = 500; }

    std::shared_ptr<Sprite> sprite;  // null: built-in confetti pieces, circles and stars
    Color startColor = Color::rgb(255, 200, 40);
    int count = 40;
    float lifetime = 1.4f;       // seconds, each particle lives 70..100% of it
    float speed = 4;             // world units per second at launch (randomised 50..100%)
    float direction = 90;        // degrees, 90 = up
    float spread = 360;          // degrees of the launch cone around direction
    float gravity = 7;           // world units per second squared, downwards
    float size = 0.16f;          // world units
    float spin = 540;            // degrees per second at most
    float hueVariation = 0.08f;  // 0..1 of the colour wheel
    bool fade = true;            // fade out over the last part of each life
    bool playOnEnable = true;

    void play();  // a new burst (adds to the particles still alive)
    void stop();  // removes every particle at once
    bool isStopped() const { return particles_.empty(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }

    void draw(Renderer& renderer) override;

  protected:
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    struct Particle {
        Vec2 pos, vel;
        float angle, angularVelocity, age, life, size;
        Color color;
        int shape;
    };
    std::vector<Particle> particles_;
};

}  // namespace platform
