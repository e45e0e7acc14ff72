/*
 * Taps the mixer's onPlay hook to log plays, and renders one fixed block per Pump for inspection.
 * Open chains the earlier hook and Close puts it back, so the mixer must outlive an open device.
 */
#include "platform/backends/headless/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace qv {

bool HeadlessAudioDevice::Open(SoftwareMixer& mixer, Log& /*log*/) {
    // Without this, a second Open would save the device's own lambda as previousHook_, and the
    // next play would recurse endlessly.
    Close();
    mixer_ = &mixer;
    framesRendered_ = 0;
    previousHook_ = mixer.onPlay;
    mixer.onPlay = [this](const PlayRecord& record) {
        // At 4096 kept plays the oldest 2048 go, leaving 2049 after the push.
        if (plays_.size() >= MAX_KEPT_PLAYS) {
            plays_.erase(plays_.begin(), plays_.begin() + static_cast<long>(MAX_KEPT_PLAYS / 2));
        }
        plays_.push_back(record);
        ++recorded_[record.clip];
        if (!record.muted) ++sounded_[record.clip];
        if (previousHook_) previousHook_(record);
    };
    return true;
}

void HeadlessAudioDevice::Pump() {
    if (mixer_ == nullptr) return;
    buffer_.resize(2 * static_cast<size_t>(FRAMES_PER_PUMP));
    mixer_->Render(buffer_.data(), FRAMES_PER_PUMP);
    framesRendered_ += FRAMES_PER_PUMP;
}

void HeadlessAudioDevice::Close() {
    if (mixer_ == nullptr) return;
    mixer_->onPlay = std::move(previousHook_);
    previousHook_ = nullptr;
    mixer_ = nullptr;
}

int HeadlessAudioDevice::PlayCount(const std::string& clip) const {
    auto it = recorded_.find(clip);
    return it == recorded_.end() ? 0 : it->second;
}

float HeadlessAudioDevice::Peak() const {
    float peak = 0.0f;
    for (float s : buffer_)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace qv
