#pragma once

#include <memory>
#include <utility>

namespace core {

// Holds a shared instance that is never destroyed, for instances that objects living in other
// shared instances still reach while the process ends: whichever of them the exit tears down first,
// the instance is still there.
template <typename T>
class NoDestructor {
public:
    template <typename... Args>
    explicit NoDestructor(Args&&... args) {
        std::construct_at(&value_, std::forward<Args>(args)...);
    }
    ~NoDestructor() {}
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T& operator*() { return value_; }
    T* operator->() { return &value_; }

private:
    union {
        T value_;
    };
};

}  // namespace core
