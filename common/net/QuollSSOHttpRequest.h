#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HttpClientBase.h"
#include "common/net/QuollSSOHttpRequestDelegate.h"

// Gets a service ticket for the maker's online store from the single-sign-on service, for the
// account signed in to the store-and-pay SDK: first a ticket-granting address (the service answers
// 201 with it in "Location" and sets the billing session cookie "bsid", which the web session keeps),
// then a ticket from that address for the store's sign-on page, which goes to the delegate.
//
// The ticket-granting address, and any redirect of either request, is followed only when it lies on
// the ticket service's own scheme, host and port, since the requests carry the account's session.
class QuollSSOHttpRequest : public HttpClientBase {
public:
    // What the ticket service is told of the account signed in to the store-and-pay SDK.
    struct SdkAccount {
        // Sent as "bSessionId" while the web session holds no billing session of its own.
        std::string sessionId;
        std::string sourceUUID;
        std::string loginUin;
        std::string gameId;
    };
    // The account signed in to the SDK, or nothing while nobody is.
    using SdkAccountSource = std::function<std::optional<SdkAccount>()>;
    // The SDK, which sits above these common services, hands its source over at its set-up; until
    // then nobody counts as signed in.
    static void setSdkAccountSource(SdkAccountSource source);

    // Made with `HttpClientBase::create<QuollSSOHttpRequest>()`. The ticket service and the store
    // come from the settings "requestLayer.ssoTicketService" and "requestLayer.storeBase".
    explicit QuollSSOHttpRequest(ConstructionKey key);

    const std::weak_ptr<QuollSSOHttpRequestDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<QuollSSOHttpRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Asks for the ticket-granting address when the SDK has someone signed in; otherwise nothing
    // happens and the delegate hears nothing.
    void GetQuollSSOInfo();
    // Asks the ticket-granting address for a ticket for the store's sign-on page.
    void GetSTInfo(const std::string& location);

    int priority() const override;
    void preprocessRequest(net::HttpRequest& request) override;

private:
    void ticketGrantingFailed(const std::optional<core::Error>& error);
    void tell(const std::optional<std::string>& ticket, const std::optional<core::Error>& error);

    std::weak_ptr<QuollSSOHttpRequestDelegate> delegate_;
    std::string ticketService_;
    std::string serviceAddress_;
};
