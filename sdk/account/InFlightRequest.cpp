/*
 * Holds at most one HttpRequest. start cancels any earlier one, installs completion and failure
 * blocks that let go of the held request before calling back, and then starts the transfer.
 */
#include "sdk/account/InFlightRequest.h"

#include "platform/net/HttpRequest.h"
#include "sdk/core/CMQuollUtil.h"

InFlightRequest::~InFlightRequest() { cancel(); }

void InFlightRequest::cancel() {
    if (request_) request_->clearDelegatesAndCancel();
    request_.reset();
}

void InFlightRequest::start(const std::shared_ptr<net::HttpRequest>& request,
                            std::function<void(const core::Value&)> finished, std::function<void()> failed) {
    // Clears the older request's blocks before installing the new ones, so only the latest request
    // can call back.
    cancel();
    request_ = request;
    // The request is done with once either callback runs; this object lets go of it first.
    request->setCompletionBlock([this, finished = std::move(finished)](net::HttpRequest& done) {
        const core::Value reply = CMQuollUtil::replyObject(done);
        request_.reset();
        finished(reply);
    });
    request->setFailedBlock([this, failed = std::move(failed)](net::HttpRequest&, const core::Error&) {
        request_.reset();
        failed();
    });
    request->startAsynchronous();
}
