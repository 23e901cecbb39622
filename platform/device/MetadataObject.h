#pragma once

#include <string>

namespace device {

// The kinds of code the camera scanner can be asked to look for.
enum class MetadataObjectType { QRCode, EAN13, EAN8, Code128 };

// One code the camera found in a frame, with its text (the digits of a bar code).
struct MetadataObject {
    MetadataObjectType type = MetadataObjectType::QRCode;
    std::string stringValue;
    bool operator==(const MetadataObject&) const = default;
};

}  // namespace device
