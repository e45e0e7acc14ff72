#pragma once
// A burst of particles flying out from its object and fading, in a start
// colour. Simulated on game time so the headless runner sees the same burst.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

class ParticleBurst : public Component {
public:
    /// Colour every particle starts with.
    Color startColor;
    int count = 24;
    /// Initial speed range, world units per second.
    float minSpeed = 1.5f;
    float maxSpeed = 4.0f;
    /// Seconds a particle lives.
    float lifetime = 0.6f;
    /// Start diameter, world units; particles shrink to nothing.
    float size = 0.28f;
    /// Pull toward -y, world units per second squared.
    float gravity = 3.0f;
    std::string texture = "particle";
    int order = 50;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.0f;
        float life = 1.0f;
        float scale = 1.0f;
    };

    /// Emits the burst at the object's position.
    void Play();
    const std::vector<Particle>& Particles() const { return particles_; }
    /// True while some particle is alive.
    bool Playing() const { return !particles_.empty(); }
    double SecondsUntilDue() const override { return Playing() ? 0.0 : NEVER_DUE; }

protected:
    void Update() override;

private:
    std::vector<Particle> particles_;
};

}  // namespace qv
