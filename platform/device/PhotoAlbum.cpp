#include "platform/device/PhotoAlbum.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"

namespace device {
namespace {

core::Error albumError(PhotoAlbum::ErrorCode code, const char* message) {
    core::Error error{std::string(PhotoAlbum::kErrorDomain), code};
    error.userInfo["message"] = message;
    return error;
}

// The first free name after the highest one there, so that a photo deleted by hand is never reused.
std::filesystem::path nextPhotoFile(const std::filesystem::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        int number = 0;
        char tail = 0;
        if (std::sscanf(entry.path().filename().c_str(), "IMG_%d.pn%c", &number, &tail) == 2 && tail == 'g') {
            highest = std::max(highest, number);
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.png", highest + 1);
    return folder / name;
}

std::optional<core::Error> save(const ui::Image& image) {
    auto picture = render::Picture::readImage(image);
    if (!picture) return albumError(PhotoAlbum::noPicture, "the image has no picture to save");
    const auto folder = core::Sandbox::documents() / "Photos";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return albumError(PhotoAlbum::writeFailed, "the album folder could not be made");
    if (!picture->writePNG(nextPhotoFile(folder))) {
        return albumError(PhotoAlbum::writeFailed, "the photo could not be written");
    }
    return std::nullopt;
}

}  // namespace

void PhotoAlbum::writeImageToSavedPhotosAlbum(const ui::Image& image, Completion completion) {
    auto error = save(image);
    core::RunLoop::main().post([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

}  // namespace device
