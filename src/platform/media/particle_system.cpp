/*
 * Simulates and draws short bursts of coloured pieces. play() appends randomised particles at the
 * object's position, onUpdate() moves them and removes those past their life, and draw() derives
 * fade and flutter from each one's age and angle. Particles keep world positions of their own, so
 * moving the object later does not move them.
 */
#include "platform/media/particle_system.h"
#include "platform/tween/calm_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/media/renderer.h"

namespace platform {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Local generator: particles are decoration and must not move the game's shared random draws.
float unit() {
    // A xorshift state that starts nonzero never becomes zero. Its top 24 bits fit a float
    // exactly, so the result is at least 0 and below 1.
    static std::uint32_t state = 0x9E3779B9u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state >> 8) * (1.f / 16777216.f);
}
float between(float a, float b) {
    return a + (b - a) * unit();
}

// An amount of 1 is a full turn, so 0.08 turns the hue by 28.8 degrees. The three weights add up
// to 1, which leaves greys unchanged.
Color shiftHue(Color c, float amount) {
    // Rotate the hue by mixing the channels (cheap, close enough for confetti).
    float a = amount * 2 * std::numbers::pi_v<float>;
    float cosA = std::cos(a), sinA = std::sin(a);
    const float k = 1.f / 3.f, s = std::sqrt(k);
    float m00 = cosA + (1 - cosA) * k, m01 = k * (1 - cosA) - s * sinA,
          m02 = k * (1 - cosA) + s * sinA;
    auto ch = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return {ch(c.r * m00 + c.g * m01 + c.b * m02), ch(c.r * m02 + c.g * m00 + c.b * m01),
            ch(c.r * m01 + c.g * m02 + c.b * m00), c.a};
}
}  // namespace

void ParticleSystem::play() {
    if (CalmMotion::on()) return;  // no confetti for a child who wants it calm
    Vec3 origin = object().position();
    // A negative count must become 0 before the cast, or it would turn into a huge size.
    particles_.reserve(particles_.size() + static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = (direction + between(-spread * 0.5f, spread * 0.5f)) * kDegToRad;
        float v = speed * between(0.5f, 1.f);
        p.pos = {origin.x, origin.y};
        p.vel = {std::cos(angle) * v, std::sin(angle) * v};
        p.angle = between(0, 360);
        p.angularVelocity = between(-spin, spin);
        p.age = 0;
        p.life = lifetime * between(0.7f, 1.f);
        p.size = size * between(0.7f, 1.2f);
        p.color = shiftHue(startColor, between(-hueVariation, hueVariation));
        // unit() stays below 1, so this gives 0, 1 or 2, the index into draw()'s shapes.
        p.shape = static_cast<int>(unit() * 3) % 3;
        particles_.push_back(p);
    }
    object().touch();
}

void ParticleSystem::stop() {
    particles_.clear();
    object().touch();
}

void ParticleSystem::onEnable() {
    if (playOnEnable) play();
}

void ParticleSystem::onDisable() {
    particles_.clear();
}

void ParticleSystem::onUpdate() {
    if (particles_.empty()) return;
    float dt = static_cast<float>(engine().deltaTime());
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        // The cap stops a particle on a frame longer than 1.25 s, where the factor would otherwise
        // go negative and reverse it.
        p.vel = p.vel * (1 - std::min(1.f, 0.8f * dt));  // a little air drag
        p.pos = p.pos + p.vel * dt;
        p.angle += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    object().touch();
    // The next frame is asked for only while particles remain, so a finished burst stops asking.
    if (!particles_.empty()) engine().wakeNextFrame();
}

void ParticleSystem::draw(Renderer& r) {
    static const std::shared_ptr<Sprite> shapes[3] = {Sprite::whiteSquare(), Sprite::circle(),
                                                      Sprite::star()};
    for (const auto& p : particles_) {
        Color c = p.color;
        float t = p.age / p.life;
        // Full alpha up to 60% of the life, then a straight fall to nothing: at t = 0.8 half is
        // left.
        if (fade && t > 0.6f) c.a *= 1 - (t - 0.6f) / 0.4f;
        const Sprite& s = sprite ? *sprite : *shapes[p.shape];
        // Confetti pieces are thin strips that flutter as they turn.
        Vec2 sz{p.size, p.size};
        // The strip's height swings between 0.22 and 0.77 of its width as the angle changes.
        if (!sprite && p.shape == 0)
            sz = {p.size, p.size * 0.55f * (0.4f + std::abs(std::cos(p.angle * kDegToRad * 2)))};
        // A turning circle looks the same: skip the (costly, in software) rotation.
        Placement where{p.pos, sz, !sprite && p.shape == 1 ? 0.f : p.angle};
        r.drawSprite(s, where, c);
    }
}

}  // namespace platform
