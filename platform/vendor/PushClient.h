#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/core/Value.h"

namespace vendor {

// What the push client tells the app that registered with it.
class PushClientDelegate {
public:
    virtual ~PushClientDelegate() = default;
    // A message that came over the client's own connection (not through the system's pushes).
    virtual void miPushReceiveNotification(const core::Value& /*data*/) {}
    // A request of the client (registration, binding) answered by the push service.
    virtual void miPushRequestSucc(const std::string& /*selector*/, const core::Value& /*data*/) {}
    virtual void miPushRequestErr(const std::string& /*selector*/, const core::Value& /*data*/) {}
};

// The push service's client, one per process. It registers the app with the system's pushes,
// binds the device token, and takes back the payloads the app hands it. Stand-in: the service is
// played by `receivePush` (a push through the system, delivered to the application as a remote
// notification) and `receiveOverConnection` (a message over the client's own connection).
class PushClient {
public:
    static PushClient& shared();

    // Registers with the system's pushes; with `connect`, the client keeps its own connection.
    void registerMiPush(std::weak_ptr<PushClientDelegate> delegate, unsigned notificationTypes, bool connect);
    void bindDeviceToken(const core::Bytes& token);
    // A payload the app received and hands back to the client (acknowledged, not delivered again).
    void handleReceiveRemoteNotification(const core::Value& userInfo);

    // The outside world: a push reaches the device and the application hands it to its delegate.
    void receivePush(const core::Value& payload);
    // The outside world: a message over the client's own connection; only while connected.
    void receiveOverConnection(const core::Value& data);

    bool isRegistered() const { return registered_; }
    unsigned notificationTypes() const { return notificationTypes_; }
    bool isConnected() const { return connected_; }
    const core::Bytes& deviceToken() const { return deviceToken_; }
    const std::vector<core::Value>& handledNotifications() const { return handled_; }

private:
    std::weak_ptr<PushClientDelegate> delegate_;
    bool registered_ = false;
    unsigned notificationTypes_ = 0;
    bool connected_ = false;
    core::Bytes deviceToken_;
    std::vector<core::Value> handled_;
};

}  // namespace vendor
