#pragma once
// The one random source of the program, seedable so a game can be replayed.
// The draws are our own arithmetic on a 64-bit generator, not the standard
// distributions, so a seed gives the same game on every standard library.
#include <cstdint>
#include <random>
#include <string>

#include "platform/engine/Math.h"

namespace qv {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : generator_(seed) {}
    void Seed(std::uint64_t seed) { generator_.seed(seed); }

    /// Uniform integer in [0, n); 0 when n is 0 or less.
    int Range(int n);
    /// Uniform float in [0, 1).
    float Value();
    /// Uniform point inside the unit sphere.
    Vec3 InsideUnitSphere();

    /// The generator's whole state as text: restoring it replays the same draws.
    std::string State() const;
    /// Restores a state from State(); false (and the generator untouched) when the text is not one.
    bool SetState(const std::string& text);

private:
    std::mt19937_64 generator_;
};

}  // namespace qv
