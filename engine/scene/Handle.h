#pragma once
// Weak references to scene objects and components. A handle reads as absent once its target
// has been destroyed, so nothing needs to hold a raw pointer across frames.

#include <memory>

namespace engine {

// Base of everything a handle can point at. The token dies with the object; handles watch it.
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    // Weak token that expires when this object is destroyed.
    std::weak_ptr<void> Token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target) {
        if (target != nullptr)
            token_ = static_cast<const Trackable*>(target)->Token();
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset() { *this = Handle(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
