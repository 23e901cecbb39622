/*
 * Sends a merchant a form POST without waiting for the reply, once its notify address parses with
 * an http or https scheme.
 */
#include "platform/vendor/MerchantNotice.h"

#include "platform/net/FormRequest.h"
#include "platform/net/Url.h"

namespace vendor {

void notifyMerchant(const std::string& notifyUrl, const std::vector<std::pair<std::string, std::string>>& fields) {
    const auto url = net::Url::parse(notifyUrl);
    // An empty or unparsable address also returns here.
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return;
    auto request = net::FormRequest::create(notifyUrl);
    request->setRequestMethod("POST");
    for (const auto& [name, value] : fields) request->addPostValue(name, value);
    request->startAsynchronous();
}

}  // namespace vendor
