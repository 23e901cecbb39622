/*
 * Digests texts with the platform MD5. The UTF-8 form stops at the first NUL, and the GBK form
 * converts first.
 */
#include "common/util/MD5Addition.h"

#include "platform/crypto/Md5.h"
#include "platform/crypto/TextEncoding.h"

std::optional<std::string> MD5Addition::stringFromMD5(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // For "a\0b" only "a" is digested.
    return crypto::Md5::hex(text.substr(0, text.find('\0')));
}

std::optional<std::string> MD5Addition::stringFromMD5WithGBK(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto bytes = crypto::TextEncoding::fromUtf8(text, crypto::TextEncoding::Encoding::GBK);
    if (!bytes) return std::nullopt;
    return crypto::Md5::hex(*bytes);
}
