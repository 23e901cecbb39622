/*
 * Shows a QR code for channelIpaDownloadURLString_ on a white card, with channelIcon_ centred on
 * the code and a hint below, and saves the page to the photo album. loadView places the views at
 * fixed point sizes, and viewDidLoad fills the images and adds the "保存" button. save works out how
 * much of the view lies under the navigation bar, hands the rest to screenCutWithRect, and reports
 * the outcome as a toast.
 */
#include "services/qr/QRCodePageViewController.h"

#include <algorithm>
#include <cmath>

#include "common/ui/HUD.h"
#include "platform/device/PhotoAlbum.h"
#include "platform/render/Renderer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "services/qr/SelfDefineImage.h"

namespace {

constexpr double kCodeSide = 220;
constexpr double kCodeTop = 60;
constexpr double kLogoSide = 48;

}  // namespace

void QRCodePageViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    // Centres the 220-point code: on a 375-wide screen it starts at 77.5.
    const double left = (screen.width() - kCodeSide) / 2;

    // The card reaches 20 beyond the code on each side and 60 below it, so its bottom at 40 + 300
    // = 340 lies below the hint, which spans 296 to 316.
    auto card = std::make_shared<ui::View>(ui::Rect{left - 20, kCodeTop - 20, kCodeSide + 40, kCodeSide + 80});
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 8;
    card->autoresizingMask = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;
    root->addSubview(card);

    auto code = std::make_shared<ui::ImageView>(ui::Rect{left, kCodeTop, kCodeSide, kCodeSide});
    code->autoresizingMask = card->autoresizingMask;
    root->addSubview(code);
    // Centres the 48-point logo on the code: with the code at left 77.5, the logo sits at 163.5,
    // 146.
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{left + (kCodeSide - kLogoSide) / 2,
                                                         kCodeTop + (kCodeSide - kLogoSide) / 2, kLogoSide, kLogoSide});
    logo->autoresizingMask = card->autoresizingMask;
    root->addSubview(logo);

    auto hint = std::make_shared<ui::Label>(ui::Rect{20, kCodeTop + kCodeSide + 16, screen.width() - 40, 20});
    hint->setText("扫描二维码，下载客户端");
    hint->setFont(ui::Font::systemFontOfSize(15));
    hint->setTextColor(ui::Color::rgb255(100, 100, 100));
    hint->textAlignment = ui::TextAlignment::Center;
    hint->autoresizingMask = ui::AutoresizingFlexibleWidth;
    root->addSubview(hint);

    QRCodeImageView_ = code;
    LogoImageView_ = logo;
    setView(root);
}

void QRCodePageViewController::viewDidLoad() {
    SORefreshViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb255(230, 230, 230));
    if (auto logo = LogoImageView()) logo->setImage(channelIcon_);
    if (auto code = QRCodeImageView()) {
        // The code is generated at the image view's own height, 220 points, and then recoloured.
        code->setImage(SelfDefineImage::replaceBlackColorWithUIImage(
            SelfDefineImage::generateQRCodeImageWithInput(channelIpaDownloadURLString_, code->frame().height()), 100,
            100, 100));
    }
    const auto weak = std::weak_ptr<QRCodePageViewController>(
        std::static_pointer_cast<QRCodePageViewController>(shared_from_this()));
    // Weak, so the stored handler does not hold the controller.
    auto button = setNaviBarRightItem("保存", [weak] {
        if (auto self = weak.lock()) self->save();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

std::shared_ptr<ui::Image> QRCodePageViewController::screenCutWithRect(ui::Rect rect) {
    const double scale = ui::Screen::mainScreen().scale();
    render::Renderer renderer;
    const auto picture = renderer.render(view(), scale);
    if (!picture) return nullptr;
    // Rect points become pixels, rounded and then clamped to the picture: at scale 2, a rect from
    // y 64 to 568 takes pixel rows 128 to 1136.
    const int x0 = std::max(0, static_cast<int>(std::lround(rect.x() * scale)));
    const int y0 = std::max(0, static_cast<int>(std::lround(rect.y() * scale)));
    const int x1 = std::min(picture->pixelWidth(), static_cast<int>(std::lround(rect.maxX() * scale)));
    const int y1 = std::min(picture->pixelHeight(), static_cast<int>(std::lround(rect.maxY() * scale)));
    // An empty rect, or one wholly outside the picture, gives no image.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    const auto all = picture->premultipliedRGBA();
    const int width = x1 - x0, height = y1 - y0;
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Each source row starts (y0 + y) × pixelWidth + x0 pixels in, at 4 bytes a pixel.
        const auto* from = &all[(static_cast<std::size_t>(y0 + y) * picture->pixelWidth() + x0) * 4];
        std::copy(from, from + static_cast<std::ptrdiff_t>(width) * 4, &cut[static_cast<std::size_t>(y) * width * 4]);
    }
    // Opaque: what is transparent shows as the black an opaque bitmap starts with.
    for (std::size_t i = 3; i < cut.size(); i += 4) cut[i] = 255;
    // Passing scale makes the image's point size match the rect's.
    return ui::Image::imageWithPixels(width, height, std::move(cut), scale);
}

void QRCodePageViewController::save() {
    // The page below the navigation bar: only the part of the view that lies under the bar is cut
    // off, whether or not the view reaches under it.
    const auto page = view();
    double top = 0;
    if (const auto stack = navigationController()) {
        const auto bar = stack->navigationBar();
        if (bar && !bar->isHidden()) {
            // Both points are taken in root coordinates so that bar and page compare in one space.
            // A bar ending at 64 over a page starting at 0 gives top 64; over a page starting at
            // 64 it gives 0. The clamp keeps top inside the page.
            const double barBottom = bar->convertPointToRoot({0, bar->bounds().height()}).y;
            top = std::clamp(barBottom - page->convertPointToRoot({0, 0}).y, 0.0, page->bounds().height());
        }
    }
    const auto image = screenCutWithRect({0, top, page->bounds().width(), page->bounds().height() - top});
    if (!image) {
        HUD::showToast("保存失败");
        return;
    }
    // The album reports its result later; either way the user sees one toast.
    device::PhotoAlbum::writeImageToSavedPhotosAlbum(*image, [](std::optional<core::Error> error) {
        HUD::showToast(error ? "保存失败" : "保存成功");
    });
}
