/*
 * Runs one GET per call over a single reused libcurl easy handle, collects the body in memory and
 * parses it as JSON. The constructor sets every option once, so each call to get only performs the
 * transfer and reads the result, and the body buffer is shared between calls.
 */
#include "bench/support/RawCurlGet.h"

#include <curl/curl.h>

#include <benchmark/benchmark.h>

#include "platform/core/Value.h"

namespace benchsupport {
namespace {

// libcurl's write callback: appends each chunk to the string given as write data and returns the
// byte count it took, since a smaller count makes libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* context) {
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
}

}  // namespace

RawCurlGet::RawCurlGet(const std::string& url) : curl_(curl_easy_init()) {
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // Cookies are kept, as our side keeps them.
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
}

RawCurlGet::~RawCurlGet() { curl_easy_cleanup(curl_); }

bool RawCurlGet::get() {
    // Cleared first, so that only this GET's reply is parsed and not the previous ones appended to
    // it.
    body_.clear();
    long status = 0;
    if (curl_easy_perform(curl_) != CURLE_OK || curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status != 200) {
        return false;
    }
    auto parsed = core::Value::parse(body_, nullptr, false);
    // Keeps the parse from being optimised away, so its cost counts in the timing.
    benchmark::DoNotOptimize(parsed);
    return true;
}

}  // namespace benchsupport
