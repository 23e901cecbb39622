#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/device/MetadataObject.h"
#include "platform/render/Picture.h"

namespace device {

// Finds codes of the given kinds in a picture (ZXing underneath), as the camera's metadata output
// does in a frame.
class BarcodeDecoder {
public:
    // Every code of the kinds found, in the order the decoder found them; none when there are none.
    static std::vector<MetadataObject> decode(const render::Picture& picture, const std::vector<MetadataObjectType>& types);
    // The same for a PNG file; nothing when the file is no picture.
    static std::optional<std::vector<MetadataObject>> decodeFile(const std::filesystem::path& file,
                                                                 const std::vector<MetadataObjectType>& types);
};

}  // namespace device
