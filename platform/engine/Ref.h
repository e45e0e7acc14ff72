#pragma once
// Weak handles to scene objects and components. A Ref reads as absent once its
// target is removed, even before the engine frees the memory at the end of the
// frame, so a late callback finds nothing instead of a half-dead object.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace qv {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes a handle to a live object; the object must already be owned by the engine.
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    /// A handle to a derived type reads as a handle to its base, so a field can
    /// name a narrow base class declared in a lower layer.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : raw_(other.raw_), weak_(other.weak_) {}

    /// The target, or null once it has been removed.
    T* Get() const {
        if (raw_ == nullptr || weak_.expired() || !raw_->Alive()) return nullptr;
        return raw_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }

    void Reset(T* target = nullptr) {
        raw_ = target;
        if (target == nullptr) {
            weak_.reset();
        } else {
            weak_ = std::static_pointer_cast<T>(target->shared_from_this());
        }
    }

private:
    template <class U>
    friend class Ref;

    T* raw_ = nullptr;
    std::weak_ptr<T> weak_;
};

}  // namespace qv
