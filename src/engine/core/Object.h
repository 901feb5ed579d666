#pragma once
// Base of everything a scene owns, and the weak handle that refers to it safely.
//
// A Handle<T> tests false as soon as its object has been destroyed (at the end of the frame
// in which Destroy was called, or at once for immediate destruction), so code that keeps a
// reference across frames never touches a dead object.

#include <cassert>
#include <memory>

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() : life_(std::make_shared<detail::Life>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed by its scene.
    [[nodiscard]] bool IsAlive() const { return life_->alive; }
    /// True once Destroy has been requested for this object (it may still be alive this frame).
    [[nodiscard]] bool IsDestroyRequested() const { return destroyRequested_; }

    [[nodiscard]] const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }
    bool destroyRequested_ = false;

private:
    std::shared_ptr<detail::Life> life_;
    friend class Scene;
};

/// Non-owning reference that knows whether its object still exists.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : ptr_(object), life_(object ? object->LifeToken() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    explicit operator bool() const { return ptr_ != nullptr && life_ && life_->alive; }
    /// The object, or nullptr once it is gone.
    [[nodiscard]] T* Get() const { return *this ? ptr_ : nullptr; }
    T* operator->() const {
        assert(*this && "dereferencing a destroyed object");
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
