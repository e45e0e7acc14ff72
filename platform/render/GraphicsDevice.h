#pragma once
// Where a frame's DrawList goes: a window renderer or a recorder for tests.
#include "platform/render/DrawList.h"

namespace qv {

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    /// Shows the frame; the list is only read during the call.
    virtual void Submit(const DrawList& list) = 0;
};

}  // namespace qv
