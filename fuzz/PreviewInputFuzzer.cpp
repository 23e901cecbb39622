// A body posted to the preview's /touch, /text and /key, read as the server reads each.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/core/Utf8.h"
#include "platform/preview/PreviewInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // whyNot is shared by all three reads.
    std::string whyNot;
    // An accepted touch must have finite coordinates, and a refused one must leave a reason.
    if (const auto touch = preview::PreviewInput::touch(body, whyNot)) {
        fuzzCheck(std::isfinite(touch->point.x) && std::isfinite(touch->point.y), "a touch is at a finite point");
    } else {
        fuzzCheck(!whyNot.empty(), "a refused touch says why");
    }
    // Cleared so that a reason left by the previous read cannot satisfy the next read's check.
    whyNot.clear();
    if (const auto text = preview::PreviewInput::text(body, whyNot)) {
        fuzzCheck(core::Utf8::isValid(*text), "typed text is UTF-8");
    } else {
        fuzzCheck(!whyNot.empty(), "refused text says why");
    }
    whyNot.clear();
    // An accepted key is not checked further; only a refusal must give a reason.
    if (!preview::PreviewInput::key(body, whyNot)) fuzzCheck(!whyNot.empty(), "a refused key says why");
    return 0;
}
