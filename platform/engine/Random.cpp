#include "platform/engine/Random.h"

#include <sstream>

namespace qv {

int Random::Range(int n) {
    if (n <= 0) return 0;
    const auto bound = static_cast<std::uint64_t>(n);
    // Rejection keeps every value equally likely; the modulo alone would favour low ones.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t draw = generator_();
    while (draw >= limit)
        draw = generator_();
    return static_cast<int>(draw % bound);
}

float Random::Value() {
    // 24 random bits fill a float's mantissa exactly, so 1.0 is never returned.
    return static_cast<float>(generator_() >> 40) / 16777216.0f;
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

std::string Random::State() const {
    std::ostringstream out;
    out << generator_;
    return out.str();
}

bool Random::SetState(const std::string& text) {
    std::istringstream in(text);
    std::mt19937_64 restored;
    in >> restored;
    if (in.fail()) return false;
    // Anything after the state means the text was something else.
    in >> std::ws;
    if (!in.eof()) return false;
    generator_ = restored;
    return true;
}

}  // namespace qv
