// A reply body read as JSON the way every operator request reads it, then copied, written back and
// described as callers and error reports do.
#include <cstddef>
#include <cstdint>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/util/Json.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = GJSONObjectFromData({data, size});
    if (!reply) return 0;
    fuzzCheck(reply->is_array() || reply->is_object(), "a reply is a list or an object");
    const core::Value copy = *reply;
    if (const core::Value* code = core::member(copy, "code")) (void)core::intValue(*code);
    (void)core::description(copy);
    if (const auto text = Json::stringFromJson(copy)) {
        const auto again = GJSONObjectFromData(core::bytesOf(*text));
        fuzzCheck(again && *again == copy, "a reply written back reads as the same value");
    }
    return 0;
}
