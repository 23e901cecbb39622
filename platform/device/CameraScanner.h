#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/Error.h"
#include "platform/device/MetadataObject.h"
#include "platform/render/Picture.h"

namespace device {

class CameraScanner;

class CameraScannerDelegate {
public:
    virtual ~CameraScannerDelegate() = default;
    // The codes found in a frame (possibly none), on the main thread.
    virtual void captureOutput(CameraScanner& scanner, const std::vector<MetadataObject>& objects) = 0;
};

// The default camera with its metadata output, as one capture session. Main thread only.
//
// The camera of this platform looks at a picture: whatever `showPicture` last put in front of it
// (tests and the device preview choose it). A running scanner delivers the codes it finds in each
// picture shown while it runs, and in the one in front of it when it starts; each delivery is posted
// to the main run loop, and none comes after `stopRunning` or once the scanner is gone.
class CameraScanner : public std::enable_shared_from_this<CameraScanner> {
public:
    static constexpr std::string_view kErrorDomain = "CameraScanner";
    enum ErrorCode : int {
        // The device has no camera, or the app may not use it.
        cameraUnavailable = 1,
    };

    // The default camera, or why there is none to use.
    static std::variant<std::shared_ptr<CameraScanner>, core::Error> open();
    // Whether the device has a camera the app may use (yes unless told otherwise).
    static void setCameraAvailable(bool available);

    // Puts the picture in front of the camera; running scanners look at it.
    static void showPicture(render::Picture picture);
    // The same with a PNG file; false (and nothing changes) when the file is no picture.
    static bool showPictureFile(const std::filesystem::path& file);
    // The picture in front of the camera, if any.
    static const render::Picture* currentPicture();

    void setDelegate(std::weak_ptr<CameraScannerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The kinds of code to report; none until set.
    void setMetadataObjectTypes(std::vector<MetadataObjectType> types) { types_ = std::move(types); }
    const std::vector<MetadataObjectType>& metadataObjectTypes() const { return types_; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    CameraScanner(const CameraScanner&) = delete;
    CameraScanner& operator=(const CameraScanner&) = delete;
    ~CameraScanner();

private:
    struct Private {};

public:
    explicit CameraScanner(Private) {}

private:
    // Decodes the picture in front of the camera and posts what it finds to the delegate.
    void look();

    std::weak_ptr<CameraScannerDelegate> delegate_;
    std::vector<MetadataObjectType> types_;
    bool running_ = false;
};

}  // namespace device
