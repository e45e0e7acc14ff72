#pragma once
// The single-instance service pattern: the first copy becomes the program's
// instance and survives scene loads; a later copy (a reloaded scene brings
// one) removes its own object at once.
#include "platform/engine/Engine.h"

namespace qv {

/// Claims the instance for `self`; false for a second copy, whose object is already
/// removed. The caller decides whether the copy's remaining creation steps still run.
template <class T>
bool ClaimSingleInstance(T& self, Ref<T>& instance) {
    Engine& engine = self.GetEngine();
    if (instance) {
        engine.Remove(self.Object());
        return false;
    }
    instance = Ref<T>(&self);
    engine.KeepAcrossLoads(self.Object());
    return true;
}

}  // namespace qv
