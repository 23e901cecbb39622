/*
 * Saves an image as a numbered PNG in the Photos folder under the sandbox's Documents. save reads
 * the image's picture, makes the folder and writes the file named by nextPhotoFile, turning each
 * failure into an error in the album's domain. writeImageToSavedPhotosAlbum does the saving at
 * once on the calling thread and only defers the completion to the main run loop.
 */
#include "platform/device/PhotoAlbum.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"

namespace device {
namespace {

core::Error albumError(PhotoAlbum::ErrorCode code, const char* message) {
    core::Error error{std::string(PhotoAlbum::kErrorDomain), code};
    // The human-readable reason is kept under the "message" key of userInfo.
    error.userInfo["message"] = message;
    return error;
}

// The number of a photo file of ours ("IMG_0012.png" is 12), or nothing for any other name.
std::optional<int> photoNumber(const std::string& name) {
    constexpr std::string_view prefix = "IMG_", suffix = ".png";
    // The length check rejects "IMG_.png", which has no digits between prefix and suffix.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // Trailing characters, as in "IMG_12a.png", fail the end check, and the name is ignored.
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

// The name after the highest number there, so that a photo deleted by hand is never reused.
std::filesystem::path nextPhotoFile(const std::filesystem::path& folder) {
    int highest = 0;
    std::error_code ec;
    // If the folder cannot be read, the error code gives an empty loop and numbering starts again
    // at IMG_0001.png.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // Example: with IMG_0001.png and IMG_0003.png present, highest is 3 and the next file is
        // IMG_0004.png; any other name counts as 0.
        highest = std::max(highest, photoNumber(entry.path().filename().string()).value_or(0));
    }
    char name[32];
    // At least four digits, padded with zeros; from 10000 on, the number just grows wider.
    std::snprintf(name, sizeof name, "IMG_%04d.png", highest + 1);
    return folder / name;
}

std::optional<core::Error> save(const ui::Image& image) {
    auto picture = render::Picture::readImage(image);
    if (!picture) return albumError(PhotoAlbum::noPicture, "the image has no picture to save");
    const auto folder = core::Sandbox::documents() / "Photos";
    std::error_code ec;
    // An existing folder is no error here.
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
    // The completion is posted even on failure, so it runs on a later turn and never inside this
    // call; an empty completion is skipped.
    core::RunLoop::main().post([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

}  // namespace device
