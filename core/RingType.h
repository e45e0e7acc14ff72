#pragma once
#include <cstdint>

namespace qv {

/// A ring's size. Sizes nest: a slot holds at most one ring of each.
enum class RingType : std::int32_t {
    BIG_RING = 0,
    NORMAL_RING = 1,
    SMALL_RING = 2,
};

}  // namespace qv
