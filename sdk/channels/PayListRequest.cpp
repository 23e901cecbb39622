/*
 * Sends one form request without waiting: its completion passes the reply object to onReply, its
 * failure calls onFailure, and an empty callback is skipped.
 */
#include "sdk/channels/PayListRequest.h"

#include <utility>

#include "platform/net/FormRequest.h"
#include "sdk/core/CMQuollUtil.h"

void PayListRequest::send(const std::string& url, std::function<void(const core::Value& reply)> onReply,
                          std::function<void()> onFailure) {
    auto request = net::FormRequest::create(url);
    request->setCompletionBlock([onReply = std::move(onReply)](net::HttpRequest& done) {
        if (onReply) onReply(CMQuollUtil::replyObject(done));
    });
    // The error is dropped, so onFailure learns only that the transfer failed.
    request->setFailedBlock([onFailure = std::move(onFailure)](net::HttpRequest&, const core::Error&) {
        if (onFailure) onFailure();
    });
    request->startAsynchronous();
}
