#pragma once

#include <optional>
#include <string>
#include <string_view>

// MD5 digests of texts, as 32 lower-case hex digits.
class MD5Addition {
public:
    // Over the text's UTF-8 bytes up to the first NUL; nothing for the empty text.
    static std::optional<std::string> stringFromMD5(std::string_view text);
    // Over the text's bytes in code page 936 (GBK); nothing for the empty text and for a text GBK
    // can't represent.
    static std::optional<std::string> stringFromMD5WithGBK(std::string_view text);
};
