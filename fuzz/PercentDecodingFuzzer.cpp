// Percent-escaped text from outside (query values, bridge arguments, form echoes) through every
// decoder the app has, and escaping undone by decoding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/util/GToolUtil.h"
#include "common/util/UrlEncode.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Utf8.h"
#include "platform/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)net::percentUnescape(text);
    (void)GToolUtil::urlUnescape(text);
    (void)UrlEncode::queryParameters(text);
    // The three decoders above only have to survive any input. This one must also produce valid
    // UTF-8 whenever it succeeds.
    if (const auto decoded = UrlEncode::URLDecodedString(text)) {
        fuzzCheck(core::Utf8::isValid(*decoded), "decoded text is UTF-8");
    }
    for (const auto rule : {net::Escaping::strict, net::Escaping::unreserved, net::Escaping::urlText}) {
        // For each escaping rule, percentUnescape must give back exactly the original bytes,
        // whatever they are.
        fuzzCheck(net::percentUnescape(net::percentEscape(text, rule)) == text, "decoding undoes escaping");
    }
    // Only valid UTF-8 is tested here, because URLDecodedString refuses results that are not
    // UTF-8.
    if (core::Utf8::isValid(text)) {
        fuzzCheck(UrlEncode::URLDecodedString(UrlEncode::urlencode(text)).has_value(), "escaped text decodes");
    }
    return 0;
}
