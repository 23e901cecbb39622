// Pictures from the network as the toolkit takes them, from their header alone: a size read has both
// sides, and a picture is taken only within the largest size the app takes, at the size its header
// gives.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto header = ui::ImageHeader::read(std::span<const std::uint8_t>(data, size));
    if (header) fuzzCheck(header->width > 0 && header->height > 0, "a size read has both sides");
    const auto image = ui::Image::imageWithData(core::Bytes(data, data + size));
    if (!image) return 0;
    fuzzCheck(header && header->withinLimit(), "only a picture within the limit is taken");
    fuzzCheck(image->size().width == header->width && image->size().height == header->height,
              "a picture is taken at its header's size");
    return 0;
}
