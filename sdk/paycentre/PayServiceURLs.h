#pragma once

#include <string>

// Addresses of the pay service for the pay context of KVRPToolConstants, read when asked. Hosts are
// settings with their scheme; values from the pay context or from outside are percent-escaped.
class PayServiceURLs {
public:
    PayServiceURLs() = delete;

    // The top-up API host when the pay game id reads as the integer 36, else the pay web host.
    static std::string payHost();
    // The card service host (the one-card order).
    static std::string cardServiceHost();

    // The amount cards of the pay game for the channel `plateId` (a form POST without fields).
    static std::string amountCards(int plateId);
    // The captcha image of `host` (the pay host or the card service host) for the pay access; `uuid`
    // is the value the order later sends as "random".
    static std::string captchaImage(const std::string& host, const std::string& uuid);
    // The channel script of the web platform.
    static std::string channelScript();
    // The area of the pay context's area id.
    static std::string areaQuery();
    // The virtual-currency balance, at the store host, of the user in KVRPToolConstants' user info.
    static std::string storeBalance(const std::string& storeHost);
    // "<host>/app/<access id>/<access type>/<tail>": the order-create addresses.
    static std::string orderPath(const std::string& host, const std::string& accessId, const std::string& accessType,
                                 const std::string& tail);
};
