/*
 * Keeps a copy of the latest draw list and counts submissions.
 */
#include "platform/backends/headless/HeadlessGraphicsDevice.h"

namespace qv {

void HeadlessGraphicsDevice::Submit(const DrawList& list) {
    last_ = list;
    ++submits_;
}

}  // namespace qv
