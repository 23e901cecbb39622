/*
 * Passes order replies and order failures to one screen only while expect() has been called since
 * the last one delivered. Both notifications share the single awaiting_ flag.
 */
#include "sdk/channels/OwnOrderReplies.h"

#include <utility>

#include "sdk/paycentre/OrderNotifications.h"

void OwnOrderReplies::observe(std::function<void()> onReply, std::function<void()> onFailure) {
    auto& center = core::NotificationCenter::defaultCenter();
    // The observations are members: they end with this object, before `this` could dangle.
    reply_ = center.addObserver(OrderNotifications::orderParamBack, nullptr, [this, onReply = std::move(onReply)](const core::Notification&) {
        // std::exchange reads and clears the flag at once: the first reply or failure after
        // expect() is delivered, and later ones are dropped until the next expect().
        if (std::exchange(awaiting_, false) && onReply) onReply();
    });
    failure_ = center.addObserver(OrderNotifications::orderRequestFailed, nullptr,
                                  [this, onFailure = std::move(onFailure)](const core::Notification&) {
                                      if (std::exchange(awaiting_, false) && onFailure) onFailure();
                                  });
}
