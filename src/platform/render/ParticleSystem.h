#pragma once
// Simple particle bursts: N sprites thrown from the object's position with a velocity spread,
// pulled by gravity, fading out over their lifetime. Steps in game time (pauses at time scale 0).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

struct ParticleBurst {
    int count = 10;
    float speedMin = 2, speedMax = 5;  // units per second
    float direction = 90;              // degrees, 90 = up
    float spread = 360;                // full cone width in degrees around direction
    float gravity = -9.81f;            // units per second squared (y)
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float sizeStart = 1, sizeEnd = 1;  // scale of the sprite over the lifetime
    float angularSpeed = 0;            // degrees per second, random sign
    bool fade = true;                  // alpha goes to 0 over the lifetime
};

class ParticleSystem : public Component {
public:
    Sprite sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    ParticleBurst burst;
    bool playOnAwake = true;  // bursts on its first frame (effect templates), after set-up code ran

    void Play();              // one burst of burst.count
    void Emit(int count);
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vector2 position, velocity;
        float age = 0, lifetime = 1, rotation = 0, angularSpeed = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    uint64_t drawSerial() const { return serial_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
    uint64_t serial_ = 0;
};

}  // namespace engine
