#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/ui/SORefreshViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

// A page showing the QR code of a download address with the channel's icon in its middle; "保存"
// puts a picture of the page into the photo album. The code is made once, when the view loads: set
// the icon and the address before that. Main thread only.
class QRCodePageViewController : public SORefreshViewController {
public:
    using SORefreshViewController::SORefreshViewController;

    void setChannelIcon(std::shared_ptr<ui::Image> icon) { channelIcon_ = std::move(icon); }
    void setChannelIpaDownloadURLString(std::optional<std::string> address) {
        channelIpaDownloadURLString_ = std::move(address);
    }
    std::shared_ptr<ui::ImageView> QRCodeImageView() const { return QRCodeImageView_.lock(); }
    std::shared_ptr<ui::ImageView> LogoImageView() const { return LogoImageView_.lock(); }

    void loadView() override;
    void viewDidLoad() override;

    // The page's view drawn into an opaque bitmap at the screen's scale, the part inside the
    // rectangle (points, in the view's coordinates); nothing when nothing can be drawn.
    std::shared_ptr<ui::Image> screenCutWithRect(ui::Rect rect);
    // Saves the page below the navigation bar to the photo album, then toasts whether it worked.
    void save();

private:
    std::shared_ptr<ui::Image> channelIcon_;
    std::optional<std::string> channelIpaDownloadURLString_;
    std::weak_ptr<ui::ImageView> QRCodeImageView_;
    std::weak_ptr<ui::ImageView> LogoImageView_;
};
