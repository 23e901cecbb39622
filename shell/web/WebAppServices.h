#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// What the app gives web pages and their containers: the pay hand-off, opening addresses inside the
// app, the analytics client, the share client and sign-out's clearing of the user's data. The app hands its own to the shared bridge
// (WebBridge::setAppServices); without one, these requests do nothing.
class WebAppServices {
public:
    // What a page asks to share: the share sheet's text, the link the WeChat and QQ handlers share,
    // the picture, and the platforms offered, in order.
    struct ShareContent {
        std::optional<std::string> text;
        std::optional<std::string> link;
        std::string image;
        std::vector<std::string> platforms;
    };

    virtual ~WebAppServices() = default;

    // Starts the store-and-pay SDK's payment with the six values as the page sent them; the result
    // comes back as "quollComrechargesucceed" or "quollComrechargefail".
    virtual void quollVorndalinPay(const std::optional<std::string>& account, const std::optional<std::string>& productName,
                                   const std::optional<std::string>& orderNum, const std::optional<std::string>& orderMoney,
                                   const std::optional<std::string>& orderSource,
                                   const std::optional<std::string>& platformId) = 0;
    // Opens an address inside the app and answers whether it did. The app opens none: it answers
    // false unless an implementation says otherwise.
    virtual bool handleOpenURL(const std::string& /*url*/) { return false; }
    // Reports an analytics event.
    virtual void event(const std::string& eventId) = 0;
    // Shows the share client's sheet over `presenter`.
    virtual void presentShareSheet(ui::ViewController& presenter, const ShareContent& content) = 0;
};
