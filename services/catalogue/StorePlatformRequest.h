#pragma once

#include <memory>
#include <utility>

// What every typed request to the store platform shares: high queue priority and one weak delegate,
// told of each outcome once while it lives. `Base` is the typed request kind (plain or paged table).
template <typename Base, typename Delegate>
class StorePlatformRequest : public Base {
public:
    using Base::Base;

    const std::weak_ptr<Delegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }

    int priority() const override { return 4; }

protected:
    // Calls `tell` with the delegate when there still is one.
    template <typename Tell>
    void tellDelegate(Tell&& tell) const {
        if (auto delegate = delegate_.lock()) std::forward<Tell>(tell)(*delegate);
    }

private:
    std::weak_ptr<Delegate> delegate_;
};
