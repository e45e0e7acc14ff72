/*
 * Shapes raw 64-bit draws into integers, floats and points, and saves the generator as a seed and
 * a draw count. Draws here go through Next(), which counts them; a draw that bypassed the count
 * would make a restored game diverge.
 */
#include "platform/engine/Random.h"

#include <charconv>
#include <string>

namespace qv {

int Random::Range(int n) {
    if (n <= 0) return 0;
    const auto bound = static_cast<std::uint64_t>(n);
    // Rejection keeps every value equally likely; the modulo alone would favour low ones.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // The limit is a multiple of the bound: for n = 10 the top six values of the 64-bit range are
    // redrawn. One call can therefore use several draws.
    std::uint64_t draw = Next();
    while (draw >= limit)
        draw = Next();
    return static_cast<int>(draw % bound);
}

float Random::Value() {
    // 24 random bits fill a float's mantissa exactly, so 1.0 is never returned.
    return static_cast<float>(Next() >> 40) / 16777216.0f;
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces evaluate left to right, so x, y and z take their draws in a fixed order and
        // replay alike.
        const Vec3 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

std::string Random::State() const {
    return std::to_string(seed_) + " " + std::to_string(draws_);
}

namespace {
bool ParseState(const std::string& text, std::uint64_t& seed, std::uint64_t& draws) {
    std::uint64_t numbers[2] = {0, 0};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (at == end || *at != ' ') return false;
            ++at;
        }
        // Parsing into an unsigned number refuses signs, leading blanks and overflow.
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc()) return false;
        at = next;
    }
    if (at != end || numbers[1] > Random::MAX_RESTORED_DRAWS) return false;
    seed = numbers[0];
    draws = numbers[1];
    return true;
}
}  // namespace

bool Random::IsState(const std::string& text) {
    std::uint64_t seed = 0;
    std::uint64_t draws = 0;
    return ParseState(text, seed, draws);
}

bool Random::SetState(const std::string& text) {
    std::uint64_t seed = 0;
    std::uint64_t draws = 0;
    // Parsing comes first so that a refused text leaves the generator and both counters as they
    // were.
    if (!ParseState(text, seed, draws)) return false;
    generator_.seed(seed);
    generator_.discard(draws);
    seed_ = seed;
    draws_ = draws;
    return true;
}

}  // namespace qv
