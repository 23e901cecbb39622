/*
 * Keeps each registration as a shared entry in a mutex-guarded registry. The centre owns the
 * registry, and each Observation points to it only weakly, so an observation that outlives its
 * centre just drops its handle on removal. Posting copies the matching entries under the lock and
 * then calls each one outside it, rechecking its active flag first. Removal clears that flag under
 * the same lock, so a callback removed mid-post is skipped.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace core {

struct Observation::Entry {
    std::string name;
    const void* sender = nullptr;
    const void* observer = nullptr;
    NotificationCenter::Callback callback;
    // Cleared under the registry lock when the entry leaves the registry; post reads it before
    // each call.
    bool active = true;
};

struct Observation::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};

Observation::Observation(Observation&& other) noexcept
    : registry_(std::move(other.registry_)), entry_(std::move(other.entry_)) {}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        remove();
        registry_ = std::move(other.registry_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

Observation::~Observation() { remove(); }

void Observation::remove() {
    if (!entry_) return;
    // When the centre is gone the registry is gone too, so only the handle is dropped.
    if (auto registry = registry_.lock()) {
        std::lock_guard lock(registry->mutex);
        entry_->active = false;
        std::erase(registry->entries, entry_);
    }
    entry_.reset();
    registry_.reset();
}

bool Observation::isActive() const {
    const auto registry = registry_.lock();
    if (!entry_ || !registry) return false;
    std::lock_guard lock(registry->mutex);
    return entry_->active;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Observation::Registry>()) {}

Observation NotificationCenter::addObserver(std::string name, const void* sender, Callback callback,
                                            const void* observer) {
    auto entry = std::make_shared<Observation::Entry>();
    entry->name = std::move(name);
    entry->sender = sender;
    entry->observer = observer;
    entry->callback = std::move(callback);
    {
        std::lock_guard lock(registry_->mutex);
        registry_->entries.push_back(entry);
    }
    return Observation(registry_, std::move(entry));
}

void NotificationCenter::removeObserver(const void* observer) {
    // Entries added without an observer store nullptr, so a null argument would otherwise end all
    // of them.
    if (observer == nullptr) return;
    std::lock_guard lock(registry_->mutex);
    std::erase_if(registry_->entries, [observer](const std::shared_ptr<Observation::Entry>& entry) {
        if (entry->observer != observer) return false;
        entry->active = false;
        return true;
    });
}

void NotificationCenter::post(std::string name, const void* sender, Value userInfo) {
    const Notification notification{std::move(name), sender, std::move(userInfo)};
    std::vector<std::shared_ptr<Observation::Entry>> matching;
    {
        std::lock_guard lock(registry_->mutex);
        for (const auto& entry : registry_->entries) {
            // An entry registered for nullptr matches every sender; one registered for A skips
            // posts from B.
            if (entry->name == notification.name && (entry->sender == nullptr || entry->sender == sender)) {
                matching.push_back(entry);
            }
        }
    }
    // Each entry is held for its call, so an observer may remove itself (and its callback) while it runs.
    for (const auto& entry : matching) {
        bool active = false;
        {
            std::lock_guard lock(registry_->mutex);
            // Read under the lock, since removal clears the flag while holding it.
            active = entry->active;
        }
        if (active && entry->callback) entry->callback(notification);
    }
}

}  // namespace core
