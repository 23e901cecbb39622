// Bytes in the Chinese encodings the operator's services send, read as UTF-8, and text carried
// through the GB18030 percent escapes of their query strings.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/util/GToolUtil.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Utf8.h"
#include "platform/crypto/TextEncoding.h"

namespace {

using crypto::TextEncoding;

// Characters whose escapes the GB18030 unescaping leaves in place.
bool hasReservedCharacter(std::string_view text) {
    return text.find_first_of("!*'();:@&=+$,/?%#[]\" ") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const auto encoding : {TextEncoding::Encoding::GB18030, TextEncoding::Encoding::GBK}) {
        const auto text = TextEncoding::toUtf8(bytes, encoding);
        if (!text) continue;
        fuzzCheck(core::Utf8::isValid(*text), "decoded text is UTF-8");
        fuzzCheck(TextEncoding::fromUtf8(*text, encoding).has_value(), "decoded text encodes again");
        if (!hasReservedCharacter(*text)) {
            fuzzCheck(GToolUtil::urlUnescape(GToolUtil::urlEscape(*text)) == *text, "unescaping undoes escaping");
        }
    }
    return 0;
}
