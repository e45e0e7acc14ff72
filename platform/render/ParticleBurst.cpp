#include "platform/render/ParticleBurst.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace qv {

void ParticleBurst::Play() {
    Engine& engine = GetEngine();
    const Vec2 origin = Object().Position().XY();
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Even angles with a little jitter read as a burst, not a clump.
        const float angle = (static_cast<float>(i) + engine.random.Value() * 0.8f) /
                            static_cast<float>(count) * 360.0f;
        const float speed = minSpeed + (maxSpeed - minSpeed) * engine.random.Value();
        Particle p;
        p.position = origin;
        p.velocity = Rotate({speed, 0.0f}, angle);
        p.life = lifetime * (0.7f + 0.3f * engine.random.Value());
        p.scale = 0.6f + 0.4f * engine.random.Value();
        particles_.push_back(p);
    }
}

void ParticleBurst::Update() {
    if (particles_.empty()) return;
    const float dt = GetEngine().time.deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // Air drag slows the spray so it hangs for a moment before fading.
        p.velocity = p.velocity * std::exp(-2.5f * dt);
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace qv
