#pragma once
// Clips with known samples, so a rendered level says exactly which voices sounded.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoftwareMixer.h"

namespace qv::test {

/// A clip holding the same level in every sample.
inline std::shared_ptr<const AudioClip> ConstantClip(const std::string& name, float level,
                                                     int samples, int rate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<size_t>(samples), level);
    return clip;
}

/// A clip whose sample i is (i + 1) / 1000, so each output value names its position.
inline std::shared_ptr<const AudioClip> RampClip(const std::string& name, int samples,
                                                 int rate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    for (int i = 0; i < samples; ++i)
        clip->samples.push_back(static_cast<float>(i + 1) / 1000.0f);
    return clip;
}

/// Renders frames and returns the left channel, after checking right equals left.
inline std::vector<float> RenderLeft(SoftwareMixer& mixer, int frames) {
    std::vector<float> stereo(2 * static_cast<size_t>(frames), -7.0f);
    mixer.Render(stereo.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
        if (stereo[2 * static_cast<size_t>(i) + 1] != left[static_cast<size_t>(i)]) {
            left[static_cast<size_t>(i)] = -9.0f;  // fails any level check
        }
    }
    return left;
}

}  // namespace qv::test
