#pragma once
// A graphics device without a screen: keeps what it was given, for tests and batch runs.
#include <cstdint>

#include "platform/render/GraphicsDevice.h"

namespace qv {

class HeadlessGraphicsDevice : public GraphicsDevice {
public:
    /// Keeps a copy of the list and counts the call.
    void Submit(const DrawList& list) override;

    /// The list of the latest Submit; empty before the first.
    const DrawList& Last() const { return last_; }
    /// Number of Submit calls so far.
    std::uint64_t SubmitCount() const { return submits_; }

private:
    DrawList last_;
    std::uint64_t submits_ = 0;
};

}  // namespace qv
