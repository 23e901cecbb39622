#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/ui/Image.h"

namespace device {

// The saved-photos album: each picture becomes a PNG file "IMG_0001.png", "IMG_0002.png", ... in
// Documents/"Photos". Main thread only.
class PhotoAlbum {
public:
    static constexpr std::string_view kErrorDomain = "PhotoAlbum";
    enum ErrorCode : int {
        // The image has no pixels to save (nothing drawn, or a picture known only by its size).
        noPicture = 1,
        // The file could not be written (no room, no folder, no permission).
        writeFailed = 2,
    };

    using Completion = std::function<void(std::optional<core::Error> error)>;

    // Saves the image and then tells the completion, on a later turn of the main run loop, whether
    // it was saved (nothing) or why not.
    static void writeImageToSavedPhotosAlbum(const ui::Image& image, Completion completion);
};

}  // namespace device
