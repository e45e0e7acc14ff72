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
    explicit Random(std::uint64_t seed = 1) : generator_(seed), seed_(seed) {}
    void Seed(std::uint64_t seed) {
        generator_.seed(seed);
        seed_ = seed;
        draws_ = 0;
    }

    /// Uniform integer in [0, n); 0 when n is 0 or less.
    int Range(int n);
    /// Uniform float in [0, 1).
    float Value();
    /// Uniform point inside the unit sphere.
    Vec3 InsideUnitSphere();

    /// The generator's state as text ("seed draws"): restoring it replays the same draws.
    std::string State() const;
    /// Restores a state from State(); false (and the generator untouched) when the text is not one.
    /// Costs a moment per draw made since the seed (a few milliseconds per million).
    bool SetState(const std::string& text);
    /// Draws made since the seed.
    std::uint64_t Draws() const { return draws_; }
    /// Seeds the generator with a number drawn from itself, so a State() taken later is quick
    /// to restore; the draws that follow are as replayable as before.
    void Rebase() { Seed(generator_()); }
    /// True when SetState would take the text.
    static bool IsState(const std::string& text);
    /// More draws than this are refused: far beyond any game, and a damaged or hostile
    /// text must not keep the start waiting while the generator catches up.
    static constexpr std::uint64_t MAX_RESTORED_DRAWS = 10'000'000;

private:
    std::uint64_t Next() {
        ++draws_;
        return generator_();
    }

    std::mt19937_64 generator_;
    // The seed and the draws made since: a short text that fixes the whole state.
    std::uint64_t seed_ = 1;
    std::uint64_t draws_ = 0;
};

}  // namespace qv
