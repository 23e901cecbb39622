#pragma once

#include <string>

namespace benchsupport {

// GETs of one URL through one reused libcurl easy handle, each reply read as JSON: the plain
// transfer our HTTP stack is compared with. One thread at a time per object.
class RawCurlGet {
public:
    explicit RawCurlGet(const std::string& url);
    ~RawCurlGet();
    RawCurlGet(const RawCurlGet&) = delete;
    RawCurlGet& operator=(const RawCurlGet&) = delete;

    // One GET; answers whether it came back with status 200.
    bool get();

private:
    void* curl_ = nullptr;
    std::string body_;
};

}  // namespace benchsupport
