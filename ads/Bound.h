#pragma once
// Binds a component's handler through a weak handle, so an event that arrives
// after the component is gone finds nothing. Every ad network callback goes
// through here: the networks answer late, and a scene may be gone by then.
#include "platform/engine/Ref.h"

namespace qv {

template <class T, class C, class... Args>
auto Bound(T& component, void (C::*handler)(Args...)) {
    Ref<T> self(&component);
    return [self, handler](auto&&... args) {
        if (T* live = self.Get()) (live->*handler)(args...);
    };
}

}  // namespace qv
