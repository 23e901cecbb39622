/*
 * Runs one screen request at a time: start drops the one before, adapts the new request's
 * completion and failure blocks to the callbacks and starts it asynchronously.
 */
#include "sdk/account/ScreenRequest.h"

#include "platform/net/HttpRequest.h"
#include "sdk/core/CMQuollUtil.h"

void ScreenRequest::start(const std::shared_ptr<net::HttpRequest>& request,
                          std::function<void(const core::Value&)> finished, std::function<void()> failed) {
    drop();
    request_ = request;
    request->setCompletionBlock([finished = std::move(finished)](net::HttpRequest& done) {
        finished(CMQuollUtil::replyObject(done));
    });
    request->setFailedBlock([failed = std::move(failed)](net::HttpRequest&, const core::Error&) { failed(); });
    request->startAsynchronous();
}

void ScreenRequest::drop() {
    if (request_) request_->clearDelegatesAndCancel();
    // Resetting releases the request, so a second drop does nothing.
    request_.reset();
}
