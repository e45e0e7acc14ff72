#pragma once
// An animation clip: a length in seconds and what it does to an object at
// each moment. Game rules wait on clip lengths, so a clip's length is the
// length of what the player sees.
#include <functional>
#include <memory>
#include <string>

namespace qv {

class GameObject;

struct AnimationClip {
    std::string name;
    /// Seconds.
    float length = 1.0f;
    bool loop = false;
    /// Applies the clip at time t (0..length) to the object.
    std::function<void(GameObject&, float t)> sample;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace qv
