#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"

namespace core {

// A named event. `sender` is only an identity (the address of the posting object, or nullptr for
// none) to filter on and compare with; whatever the event carries travels in `userInfo`.
struct Notification {
    std::string name;
    const void* sender = nullptr;
    Value userInfo = Value::object();
};

class NotificationCenter;

// One registration with a notification centre. It ends when the observation is destroyed or
// `remove()` is called, so an owner keeps its observations as members. Move-only.
class Observation {
public:
    Observation() = default;
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation();

    // After this the callback is not called again, also not later in a post under way.
    void remove();
    bool isActive() const;

private:
    friend class NotificationCenter;
    struct Entry;
    struct Registry;
    Observation(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry)
        : registry_(std::move(registry)), entry_(std::move(entry)) {}

    std::weak_ptr<Registry> registry_;
    std::shared_ptr<Entry> entry_;
};

// Delivers named notifications to their observers, synchronously on the posting thread (the main
// thread in this system), in the order the observers were added. An observer added during a post is
// first called by the next post; one removed during a post is not called afterwards.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();

    // Observes `name` from `sender`, or from every sender when `sender` is nullptr. An `observer` (an
    // identity only) lets `removeObserver` end the observation together with the observer's others.
    [[nodiscard]] Observation addObserver(std::string name, const void* sender, Callback callback,
                                          const void* observer = nullptr);
    // Ends every observation made for `observer`; nothing for no observer.
    void removeObserver(const void* observer);
    void post(std::string name, const void* sender = nullptr, Value userInfo = Value::object());

private:
    std::shared_ptr<Observation::Registry> registry_;
};

}  // namespace core
