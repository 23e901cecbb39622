/*
 * Simulates the camera as one process-wide Camera state: the picture in front of it, an
 * availability flag read by open, and weak references to running scanners. startRunning registers
 * a scanner and has it look at once. Each later showPicture makes every live registered scanner
 * look. look decodes on the calling thread and posts the objects to the main run loop, where the
 * delegate is called only if the scanner still exists and runs.
 */
#include "platform/device/CameraScanner.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/device/BarcodeDecoder.h"

namespace device {
namespace {

struct Camera {
    bool available = true;
    std::optional<render::Picture> picture;
    // Running scanners, held weakly: a scanner that goes stops looking.
    std::vector<std::weak_ptr<CameraScanner>> running;
};

Camera& camera() {
    static Camera state;
    return state;
}

}  // namespace

std::variant<std::shared_ptr<CameraScanner>, core::Error> CameraScanner::open() {
    if (!camera().available) {
        core::Error error{std::string(kErrorDomain), cameraUnavailable};
        error.userInfo["message"] = "the camera is not available to the app";
        return error;
    }
    // Private is a private type, so code outside the class gets a scanner only through open. The
    // scanner is then always owned by a shared_ptr, which weak_from_this in startRunning and look
    // relies on.
    return std::make_shared<CameraScanner>(Private{});
}

void CameraScanner::setCameraAvailable(bool available) { camera().available = available; }

void CameraScanner::showPicture(render::Picture picture) {
    auto& state = camera();
    state.picture = std::move(picture);
    std::erase_if(state.running, [](const auto& weak) { return weak.expired(); });
    // A copy: a delegate told of a code may start or stop scanners.
    const auto running = state.running;
    for (const auto& weak : running) {
        if (auto scanner = weak.lock()) scanner->look();
    }
}

bool CameraScanner::showPictureFile(const std::filesystem::path& file) {
    auto picture = render::Picture::readPNG(file);
    if (!picture) return false;
    showPicture(std::move(*picture));
    return true;
}

const render::Picture* CameraScanner::currentPicture() {
    const auto& picture = camera().picture;
    return picture ? &*picture : nullptr;
}

CameraScanner::~CameraScanner() {
    // This scanner's own entry has expired by now.
    std::erase_if(camera().running, [](const auto& weak) { return weak.expired(); });
}

void CameraScanner::startRunning() {
    // Repeated starts are ignored, keeping at most one entry per scanner in the running list.
    if (running_) return;
    running_ = true;
    camera().running.push_back(weak_from_this());
    look();
}

void CameraScanner::stopRunning() {
    running_ = false;
    std::erase_if(camera().running, [this](const auto& weak) {
        const auto scanner = weak.lock();
        // Drops expired entries as well as this scanner's own entry.
        return !scanner || scanner.get() == this;
    });
}

void CameraScanner::look() {
    const render::Picture* picture = currentPicture();
    if (!running_ || picture == nullptr) return;
    auto objects = BarcodeDecoder::decode(*picture, types_);
    core::RunLoop::main().post([weak = weak_from_this(), objects = std::move(objects)] {
        auto self = weak.lock();
        // Rechecked when the post runs, since stopRunning or the scanner's release may come
        // between the decode and the delivery.
        if (!self || !self->running_) return;
        if (auto delegate = self->delegate_.lock()) delegate->captureOutput(*self, objects);
    });
}

}  // namespace device
