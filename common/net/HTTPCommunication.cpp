/*
 * Fetches a URL over a platform connection and hands the whole body, or nothing, to a completion.
 * A factory makes the shared object and calls one init method, which stores the completion, builds
 * the request and calls start. The connection callbacks then append data, report progress to the
 * weak delegate and end through finish, which runs the completion once. The file request first
 * looks in the cache folder and, on a miss, saves the finished body there.
 */
#include "common/net/HTTPCommunication.h"

#include "platform/core/Sandbox.h"
#include "platform/crypto/Sha256.h"

namespace {

// Data and upload requests wait up to this long; the file request leaves the connection's own
// timeout.
constexpr double kTimeoutSeconds = 45.0;
// Bodies shorter than this are delivered but not cached, so a 10-byte reply is fetched again next
// time.
constexpr std::size_t kMinimumCachedBytes = 11;
constexpr const char* kFormType = "application/x-www-form-urlencoded";

net::UrlRequest dataRequest(const std::string& address, const char* method) {
    net::UrlRequest request;
    // Only data and upload addresses are percent-escaped here; the file request parses its address
    // as given.
    request.url = net::percentEscape(address, net::Escaping::urlText);
    request.method = method;
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

}  // namespace

std::shared_ptr<HTTPCommunication> HTTPCommunication::requestDataAsyncWithUrl(const std::string& address,
                                                                              DidFinishBlock block) {
    // The object must be owned by a shared_ptr before an init method runs, because start passes
    // shared_from_this to the connection.
    auto request = std::make_shared<HTTPCommunication>();
    request->initRequestDataAsyncWithUrl(address, std::move(block));
    return request;
}

std::shared_ptr<HTTPCommunication> HTTPCommunication::requestDataAsyncWithUrl(const std::string& address,
                                                                              core::Bytes body, DidFinishBlock block) {
    auto request = std::make_shared<HTTPCommunication>();
    request->initRequestDataAsyncWithUrl(address, std::move(body), std::move(block));
    return request;
}

std::shared_ptr<HTTPCommunication> HTTPCommunication::uploadFileRequestAsyncWithUrl(const std::string& address,
                                                                                    core::Bytes body,
                                                                                    DidFinishBlock block) {
    auto request = std::make_shared<HTTPCommunication>();
    request->initUploadMutilyDataRequestDataAsyncWithUrl(address, std::move(body), std::move(block));
    return request;
}

std::shared_ptr<HTTPCommunication> HTTPCommunication::requestFileAsyncWithUrl(const std::string& address,
                                                                              DidFinishBlock block) {
    auto request = std::make_shared<HTTPCommunication>();
    request->initRequestFileAsyncWithUrl(address, std::move(block));
    return request;
}

void HTTPCommunication::initRequestDataAsyncWithUrl(const std::string& address, DidFinishBlock block) {
    didFinishBlock = std::move(block);
    net::UrlRequest request = dataRequest(address, "GET");
    request.headers.set("Content-Type", kFormType);
    request.headers.set("Accept", kFormType);
    start(std::move(request));
}

void HTTPCommunication::initRequestDataAsyncWithUrl(const std::string& address, core::Bytes body, DidFinishBlock block) {
    didFinishBlock = std::move(block);
    net::UrlRequest request = dataRequest(address, "POST");
    request.headers.set("Content-Type", kFormType);
    // The length is the body's byte count, taken before the body is moved into the request.
    request.headers.set("Content-Length", std::to_string(body.size()));
    request.headers.set("Accept", kFormType);
    request.body = std::move(body);
    start(std::move(request));
}

void HTTPCommunication::initUploadMutilyDataRequestDataAsyncWithUrl(const std::string& address, core::Bytes body,
                                                                    DidFinishBlock block) {
    didFinishBlock = std::move(block);
    net::UrlRequest request = dataRequest(address, "POST");
    request.headers.set("Content-Type", std::string("multipart/form-data;boundary=") + kMultipartBoundary);
    request.headers.set("Content-Length", std::to_string(body.size()));
    request.headers.set("Accept", kFormType);
    request.body = std::move(body);
    start(std::move(request));
}

void HTTPCommunication::initRequestFileAsyncWithUrl(const std::string& address, DidFinishBlock block) {
    didFinishBlock = std::move(block);
    url = net::Url::parse(address);
    if (!url) {
        // An address that is no URL can be neither fetched nor cached.
        finish(std::nullopt);
        return;
    }
    // An empty file is what a failed write can leave: it counts as no cached body.
    if (auto cached = core::Sandbox::read(cacheFileForUrl(*url)); cached && !cached->empty()) {
        // A hit ends here: the completion runs before the factory returns and no connection is
        // opened.
        resultData = std::move(*cached);
        finish(resultData);
        return;
    }
    resultData = core::Bytes();
    net::UrlRequest request;
    request.url = url->text();
    start(std::move(request));
}

std::filesystem::path HTTPCommunication::cacheFolder() { return core::Sandbox::caches() / "FileCache"; }

std::filesystem::path HTTPCommunication::cacheFileForUrl(const net::Url& url) {
    // The hex digest has a fixed length, so the file name does not grow with the address.
    return cacheFolder() / crypto::Sha256::hex(url.text());
}

void HTTPCommunication::start(net::UrlRequest request) {
    resultData = core::Bytes();
    // The connection gets the shared object as its delegate. Resetting resultData to an empty body
    // just before makes incoming chunks accumulate.
    connection = net::UrlConnection::create(std::move(request), shared_from_this());
    connection->start();
}

void HTTPCommunication::finish(const std::optional<core::Bytes>& data) {
    // The block is moved out and cleared before it runs, so a second finish calls nothing.
    DidFinishBlock block = std::move(didFinishBlock);
    didFinishBlock = nullptr;
    if (block) block(data);
}

void HTTPCommunication::cancel(const std::shared_ptr<net::UrlConnection>& running) {
    if (running) running->cancel();
    // With resultData reset, any chunk that still arrives is dropped by connectionDidReceiveData.
    resultData.reset();
    connection.reset();
}

void HTTPCommunication::saveFileForCache() {
    // Of the init methods, only the file request sets url, so data and upload bodies are not
    // cached.
    if (!url || !resultData || resultData->size() < kMinimumCachedBytes) return;
    core::Sandbox::writeAtomically(cacheFileForUrl(*url), *resultData);
}

void HTTPCommunication::connectionDidReceiveResponse(net::UrlConnection&, const net::HttpResponse& response) {
    contentSize = response.expectedContentLength();
    if (response.statusCode != 200) {
        // Another status is no body of the address: the caller hears nothing came.
        cancel(connection);
        // cancel comes first so that later chunks are dropped; then the completion hears nothing.
        finish(std::nullopt);
    }
}

void HTTPCommunication::connectionDidReceiveData(net::UrlConnection&, const core::Bytes& data) {
    if (!resultData) return;
    resultData->insert(resultData->end(), data.begin(), data.end());
    auto listener = delegate.lock();
    // Progress needs a positive announced length: 2048 of 8192 bytes reports 0.25, and with -1 or
    // 0 nothing is reported.
    if (listener && contentSize > 0) {
        listener->downLoadProgress(static_cast<float>(resultData->size()) / static_cast<float>(contentSize));
    }
}

void HTTPCommunication::connectionDidFailWithError(net::UrlConnection&, const core::Error&) {
    // The completion runs before cancel drops the connection and the partial body.
    finish(std::nullopt);
    cancel(connection);
}

void HTTPCommunication::connectionDidFinishLoading(net::UrlConnection&) {
    if (url) saveFileForCache();
    // finish comes before cancel because cancel resets resultData; in the other order the
    // completion would receive nothing.
    finish(resultData);
    cancel(connection);
}
