#include "sdk/channels/PayListRequest.h"

#include <utility>

#include "platform/net/FormRequest.h"
#include "platform/net/Url.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/PayServiceURLs.h"

std::string PayListRequest::cardListURL(const std::string& channel) {
    const auto gameId = KVRPToolConstants::getInstance().payGameId.value_or("");
    return PayServiceURLs::payHost() + "/m/ajax/cards/query/" + net::percentEscape(gameId, net::Escaping::unreserved) +
           "/" + channel;
}

void PayListRequest::send(const std::string& url, std::function<void(const core::Value& reply)> onReply,
                          std::function<void()> onFailure) {
    auto request = net::FormRequest::create(url);
    request->setCompletionBlock([onReply = std::move(onReply)](net::HttpRequest& done) {
        if (onReply) onReply(CMQuollUtil::replyObject(done));
    });
    request->setFailedBlock([onFailure = std::move(onFailure)](net::HttpRequest&, const core::Error&) {
        if (onFailure) onFailure();
    });
    request->startAsynchronous();
}
