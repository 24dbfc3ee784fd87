/*
 * Throws bursts of particles and steps them until they expire. Awake registers the component for
 * drawing, and Start may then emit the first burst. Emit appends to particles_ and Update ages,
 * moves and drops what is there, so bursts can overlap.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void ParticleSystem::Awake() {
    serial_ = NextDrawSerial();
    scene().engine().GetSystem<RenderWorld>().AddDrawable(this);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() { Emit(burst.count); }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // The cap is per call: particles still alive from earlier bursts come on top.
    if (count > 10000) count = 10000;
    Random& rng = scene().engine().random();
    Vector3 origin = transform().position();
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin.xy();
        float angle = (burst.direction + rng.Range(-burst.spread / 2, burst.spread / 2)) * mathf::Deg2Rad;
        float speed = rng.Range(std::min(burst.speedMin, burst.speedMax), std::max(burst.speedMin, burst.speedMax));
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.lifetime = rng.Range(std::min(burst.lifetimeMin, burst.lifetimeMax), std::max(burst.lifetimeMin, burst.lifetimeMax));
        if (p.lifetime <= 0.001f) p.lifetime = 0.001f;
        p.angularSpeed = burst.angularSpeed * (rng.Range(0, 2) == 0 ? -1.0f : 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = scene().engine().time().deltaTime();
    if (dt <= 0 || particles_.empty()) return;
    // Survivors are packed to the front in order: if 1 and 3 of five expire, 0, 2 and 4 land in
    // slots 0 to 2. keep is at most i, so no unread particle is overwritten.
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += burst.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularSpeed * dt;
        particles_[keep++] = p;
    }
    particles_.resize(keep);
}

}  // namespace engine
