#pragma once

#include <memory>
#include <vector>

#include "platform/core/Timer.h"
#include "platform/device/CameraScanner.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "services/qr/CodeScanScene.h"

// The QR code and bar code scanner: the camera's picture over the whole screen, a scan frame with a
// line sweeping through it, and a hint under it. The first code the camera reads is handed to the
// completion once; the screen does not close itself. Main thread only.
class QRCodeScene : public ui::ViewController, public CodeScanScene, public device::CameraScannerDelegate {
public:
    static constexpr const char* kStoryboardName = "QRCodeScene";
    static constexpr const char* kStoryboardIdentifier = "QRCodeScene";
    // Steps of the scan line, 2 points each, from the frame's top.
    static constexpr int kLastStep = 123;
    static constexpr double kLineInterval = 0.02;

    QRCodeScene() = default;
    // The line's timer goes with the screen.
    ~QRCodeScene() override;

    // comple: the completion that gets the text of the first code read.
    void comple(Completion completion) override { qrblock_ = std::move(completion); }

    std::shared_ptr<ui::View> maskView() const { return maskView_.lock(); }
    std::shared_ptr<ui::ImageView> line() const { return line_.lock(); }
    std::shared_ptr<ui::Label> descLbl() const { return descLbl_.lock(); }
    // What the camera shows, under everything else; made on the first appearance.
    const std::shared_ptr<ui::ImageView>& preview() const { return preview_; }
    // The capture session of the latest appearance; nothing when the camera could not be used.
    const std::shared_ptr<device::CameraScanner>& session() const { return session_; }
    const std::shared_ptr<core::Timer>& timer() const { return timer_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A new capture session looking for QR codes, EAN-13, EAN-8 and Code 128, shown in the preview.
    void setupCamera();
    // One step of the scan line.
    void animation1();
    void captureOutput(device::CameraScanner& scanner, const std::vector<device::MetadataObject>& objects) override;

private:
    void showWhatTheCameraSees();

    std::weak_ptr<ui::View> maskView_;
    std::weak_ptr<ui::ImageView> line_;
    std::weak_ptr<ui::Label> descLbl_;
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<device::CameraScanner> session_;
    std::shared_ptr<core::Timer> timer_;
    int num_ = 0;
    bool upOrdown_ = false;
    // Set once a code was handed on; later readings are dropped.
    bool delivered_ = false;
    Completion qrblock_;
};
