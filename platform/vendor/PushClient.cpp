/*
 * Holds the registration state and device token, records payloads handed back, and plays incoming
 * messages. System pushes go through the application; connection messages go straight to the
 * delegate.
 */
#include "platform/vendor/PushClient.h"

#include "platform/ui/Application.h"

namespace vendor {

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

void PushClient::registerMiPush(std::weak_ptr<PushClientDelegate> delegate, unsigned notificationTypes, bool connect) {
    delegate_ = std::move(delegate);
    notificationTypes_ = notificationTypes;
    connected_ = connect;
    registered_ = true;
    ui::Application::sharedApplication().registerForRemoteNotifications();
}

void PushClient::bindDeviceToken(const core::Bytes& token) { deviceToken_ = token; }

void PushClient::handleReceiveRemoteNotification(const core::Value& userInfo) { handled_.push_back(userInfo); }

void PushClient::receivePush(const core::Value& payload) {
    // The fetch-completion handler does nothing, so its result is ignored.
    ui::Application::sharedApplication().deliverRemoteNotification(payload, [](ui::BackgroundFetchResult) {});
}

void PushClient::receiveOverConnection(const core::Value& data) {
    // Dropped unless registration asked for a connection; also dropped when the delegate is gone.
    if (!connected_) return;
    if (auto delegate = delegate_.lock()) delegate->miPushReceiveNotification(data);
}

}  // namespace vendor
