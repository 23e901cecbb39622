#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/net/HTTPCommunicationDelegate.h"
#include "platform/core/Bytes.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/Url.h"

// One request over a URL connection that hands its whole body to a completion. Made and started by
// the class operations; a running transfer keeps the object alive until it ends. The file request
// keeps bodies in a folder of its own under Caches, one file per address, and answers later
// requests for that address from there.
//
// A reply whose status is not 200 counts as nothing, as a failed transfer does, and as the operator
// platform's client treats it: the completion still runs, with nothing (so the image view's completion
// runs on a 404), and nothing is cached.
class HTTPCommunication : public net::UrlConnectionDelegate, public std::enable_shared_from_this<HTTPCommunication> {
public:
    // The body, or nothing when the transfer failed or the server answered other than 200.
    using DidFinishBlock = std::function<void(const std::optional<core::Bytes>& data)>;

    static constexpr const char* kMultipartBoundary = "0xKhTmLbOuNdArY";

    // GET of the escaped address.
    static std::shared_ptr<HTTPCommunication> requestDataAsyncWithUrl(const std::string& address, DidFinishBlock block);
    // Form POST of the body to the escaped address.
    static std::shared_ptr<HTTPCommunication> requestDataAsyncWithUrl(const std::string& address, core::Bytes body,
                                                                      DidFinishBlock block);
    // Multipart POST of the body, sent as the caller formatted it.
    static std::shared_ptr<HTTPCommunication> uploadFileRequestAsyncWithUrl(const std::string& address,
                                                                            core::Bytes body, DidFinishBlock block);
    // The cached file when there is one and it is not empty (the completion runs before this
    // returns), else a GET whose body is cached.
    static std::shared_ptr<HTTPCommunication> requestFileAsyncWithUrl(const std::string& address, DidFinishBlock block);

    void initRequestDataAsyncWithUrl(const std::string& address, DidFinishBlock block);
    void initRequestDataAsyncWithUrl(const std::string& address, core::Bytes body, DidFinishBlock block);
    void initUploadMutilyDataRequestDataAsyncWithUrl(const std::string& address, core::Bytes body, DidFinishBlock block);
    void initRequestFileAsyncWithUrl(const std::string& address, DidFinishBlock block);

    // Stops the transfer and drops what came.
    void cancel(const std::shared_ptr<net::UrlConnection>& connection);
    // Keeps a body of at least 11 bytes in the cache file of `url`.
    void saveFileForCache();

    // The folder of the file cache: Library/Caches/FileCache, so that clearing the cache empties it.
    static std::filesystem::path cacheFolder();
    // The cache file of `url`: named by the SHA-256 of the whole address, so that each address has a
    // file of its own and no address can name a file outside the folder.
    static std::filesystem::path cacheFileForUrl(const net::Url& url);

    DidFinishBlock didFinishBlock;
    std::int64_t contentSize = -1;
    std::shared_ptr<net::UrlConnection> connection;
    std::weak_ptr<HTTPCommunicationDelegate> delegate;
    std::optional<core::Bytes> resultData;
    std::optional<net::Url> url;

    void connectionDidReceiveResponse(net::UrlConnection& connection, const net::HttpResponse& response) override;
    void connectionDidReceiveData(net::UrlConnection& connection, const core::Bytes& data) override;
    void connectionDidFailWithError(net::UrlConnection& connection, const core::Error& error) override;
    void connectionDidFinishLoading(net::UrlConnection& connection) override;

private:
    void start(net::UrlRequest request);
    // Runs the completion once, then forgets it.
    void finish(const std::optional<core::Bytes>& data);
};
