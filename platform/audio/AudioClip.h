#pragma once
// A sound held in memory: mono samples at their own rate, shared read-only by
// every voice that plays it.
#include <string>
#include <vector>

namespace qv {

struct AudioClip {
    /// The name plays are recorded under, e.g. "dropRing".
    std::string name;
    /// Samples per second; a rate of 0 or less is played as the mixer's own rate.
    int sampleRate = 44100;
    /// Mono samples, nominally -1..1.
    std::vector<float> samples;

    /// Duration in seconds; 0 when the rate is not positive.
    float Length() const {
        if (sampleRate <= 0) return 0.0f;
        return static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    }
};

}  // namespace qv
