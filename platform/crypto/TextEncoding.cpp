#include "platform/crypto/TextEncoding.h"

#include <cerrno>
#include <iconv.h>

namespace crypto {

namespace {

const char* nameOf(TextEncoding::Encoding encoding) {
    switch (encoding) {
        case TextEncoding::Encoding::GB18030: return "GB18030";
        case TextEncoding::Encoding::GBK: return "GBK";
    }
    return "GBK";
}

// One conversion descriptor per call: an iconv_t keeps shift state and must not be shared by threads.
template <typename Out>
std::optional<Out> convert(const char* to, const char* from, const char* input, std::size_t length) {
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

    Out out;
    char* in = const_cast<char*>(input);
    std::size_t inLeft = length;
    char buffer[1024];
    bool ok = true;
    // A last call with no input flushes any pending state into the output.
    for (bool flushing = false;;) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = flushing ? iconv(descriptor, nullptr, nullptr, &outPointer, &outLeft)
                                            : iconv(descriptor, &in, &inLeft, &outPointer, &outLeft);
        out.insert(out.end(), buffer, outPointer);
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (errno == E2BIG) continue;
        ok = false;  // EILSEQ (no such character) or EINVAL (input ends inside a character)
        break;
    }
    iconv_close(descriptor);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<core::Bytes> TextEncoding::fromUtf8(std::string_view text, Encoding encoding) {
    return convert<core::Bytes>(nameOf(encoding), "UTF-8", text.data(), text.size());
}

std::optional<std::string> TextEncoding::toUtf8(std::span<const std::uint8_t> bytes, Encoding encoding) {
    return convert<std::string>("UTF-8", nameOf(encoding), reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace crypto
