/*
 * Runs the code scanner screen. loadView builds a black root with a centred scan frame, a sweeping
 * line and a hint. viewDidLoad starts a repeating timer that moves the line one step per tick.
 * Each appearance opens a fresh camera session, whose picture is copied into a preview placed
 * under everything else. Callbacks from the current session refresh the preview. The first
 * callback carrying codes stops the session and the timer, then hands the first code's text to the
 * completion.
 */
#include "services/qr/QRCodeScene.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"

namespace {

// The scan frame is a 250-point square 90 points from the top, centred horizontally: on a
// 375-point-wide screen its left edge is at 62.5.
constexpr double kMaskSide = 250;
constexpr double kMaskTop = 90;
constexpr double kLineHeight = 2;

}  // namespace

QRCodeScene::~QRCodeScene() {
    if (timer_) timer_->invalidate();
}

void QRCodeScene::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::blackColor());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

    auto mask = std::make_shared<ui::View>(ui::Rect{(screen.width() - kMaskSide) / 2, kMaskTop, kMaskSide, kMaskSide});
    mask->setBackgroundColor(ui::Color::clearColor());
    mask->layer().borderWidth = 2;
    mask->layer().borderColor = ui::Color::rgb255(0, 200, 90);
    mask->setClipsToBounds(true);
    mask->autoresizingMask = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;
    root->addSubview(mask);

    // The line is inset 6 points on each side of the frame, so it is 238 points wide, and it
    // starts at the frame's top; clipping the frame keeps it inside.
    auto scanLine = std::make_shared<ui::ImageView>(ui::Rect{6, 0, kMaskSide - 12, kLineHeight});
    scanLine->setBackgroundColor(ui::Color::rgb255(0, 230, 100));
    mask->addSubview(scanLine);

    // The hint sits 20 points under the frame (y = 360) and spans the screen less 20 points on
    // each side.
    auto hint = std::make_shared<ui::Label>(ui::Rect{20, kMaskTop + kMaskSide + 20, screen.width() - 40, 20});
    hint->setText("将二维码/条码放入框内，即可自动扫描");
    hint->setFont(ui::Font::systemFontOfSize(14));
    hint->setTextColor(ui::Color::whiteColor());
    hint->textAlignment = ui::TextAlignment::Center;
    hint->autoresizingMask = ui::AutoresizingFlexibleWidth;
    root->addSubview(hint);

    maskView_ = mask;
    line_ = scanLine;
    descLbl_ = hint;
    setView(root);
}

void QRCodeScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("二维码扫描");
    upOrdown_ = false;
    num_ = 0;
    // The timer holds only a weak reference, so it does not keep the scene alive; the destructor
    // invalidates it.
    const auto weak = std::weak_ptr<QRCodeScene>(std::static_pointer_cast<QRCodeScene>(shared_from_this()));
    timer_ = core::Timer::scheduledTimer(kLineInterval, true, [weak](core::Timer&) {
        if (auto self = weak.lock()) self->animation1();
    });
}

void QRCodeScene::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    setupCamera();
}

void QRCodeScene::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // For good: a later appearance starts a new session, not a new line.
    if (timer_) timer_->invalidate();
}

void QRCodeScene::setupCamera() {
    // Any session from a previous appearance is stopped and dropped before a new one is opened.
    if (session_) session_->stopRunning();
    session_ = nullptr;
    auto opened = device::CameraScanner::open();
    if (auto* scanner = std::get_if<std::shared_ptr<device::CameraScanner>>(&opened)) {
        session_ = *scanner;
        session_->setDelegate(std::static_pointer_cast<QRCodeScene>(shared_from_this()));
        session_->setMetadataObjectTypes({device::MetadataObjectType::QRCode, device::MetadataObjectType::EAN13,
                                          device::MetadataObjectType::EAN8, device::MetadataObjectType::Code128});
    } else {
        // With no usable camera, the user is told to allow camera access and the hint says
        // scanning is unavailable. session_ stays empty, so captureOutput and the preview refresh
        // do nothing.
        auto alert = std::make_shared<ui::AlertView>("无法使用相机", "请在iPhone的“设置-隐私-相机”中允许访问相机。",
                                                     std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                     std::vector<std::string>{});
        alert->show();
        if (auto hint = descLbl()) hint->setText("您的设备不支持拍照，不能使用扫一扫");
    }
    if (!preview_) {
        preview_ = std::make_shared<ui::ImageView>();
        preview_->contentMode = ui::ContentMode::ScaleAspectFill;
        preview_->setClipsToBounds(true);
        preview_->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    }
    preview_->setFrame(ui::Screen::mainScreen().bounds());
    // Index 0 puts the preview beneath the frame and the hint.
    view()->insertSubview(preview_, 0);
    showWhatTheCameraSees();
    if (session_) session_->startRunning();
}

void QRCodeScene::animation1() {
    const auto scanLine = line();
    // num_ climbs from 0 to kLastStep and back, turning at each end. At 0.02 s a tick, one sweep
    // down takes about 2.46 s, and the line's top moves from 0 to 246 points, which keeps its
    // 2-point height inside the 250-point frame.
    if (!upOrdown_) {
        ++num_;
        if (num_ >= kLastStep) upOrdown_ = true;
    } else {
        --num_;
        if (num_ <= 0) upOrdown_ = false;
    }
    if (!scanLine) return;
    ui::Rect frame = scanLine->frame();
    frame.origin.y = 2.0 * num_;
    scanLine->setFrame(frame);
}

void QRCodeScene::captureOutput(device::CameraScanner& scanner, const std::vector<device::MetadataObject>& objects) {
    // Callbacks from a scanner other than the current session, such as one replaced by a later
    // appearance, are ignored.
    if (&scanner != session_.get()) return;
    showWhatTheCameraSees();
    // A frame without a code says nothing yet; only the first code read counts.
    if (objects.empty() || delivered_) return;
    delivered_ = true;
    session_->stopRunning();
    if (timer_) timer_->invalidate();
    // The completion may pop this screen; it stays alive until the call returns.
    const auto keepAlive = shared_from_this();
    if (qrblock_) qrblock_(objects.front().stringValue);
}

void QRCodeScene::showWhatTheCameraSees() {
    const render::Picture* picture = device::CameraScanner::currentPicture();
    // Without a preview, a session or a current picture, the preview keeps its last image.
    if (!preview_ || !session_ || picture == nullptr) return;
    preview_->setImage(ui::Image::imageWithPixels(picture->pixelWidth(), picture->pixelHeight(),
                                                  picture->premultipliedRGBA(), picture->scale()));
}
