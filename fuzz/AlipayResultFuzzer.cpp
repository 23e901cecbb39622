// A result URL the Alipay app opens in the app, read as the URL handler hands it to the Alipay SDK,
// then written back as the Alipay app writes one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/net/Url.h"
#include "platform/vendor/AlipaySDK.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const core::Value result = vendor::AlipaySDK::resultOfURL(url);
    fuzzCheck(result.is_object(), "a result is a dictionary");
    (void)core::stringMember(result, "resultStatus");
    (void)core::stringMember(result, "memo");
    (void)core::stringMember(result, "result");
    if (!result.empty()) {
        const std::string again = "scheme://safepay/?" + net::percentEscape(result.dump(), net::Escaping::unreserved);
        fuzzCheck(vendor::AlipaySDK::resultOfURL(again) == result, "a result written back reads as the same");
    }
    return 0;
}
