// Sample screens of the message centre and of QR codes: the centre empty and with three messages,
// the scanner looking at a code, and the QR page.
#include <algorithm>
#include <memory>

#include "platform/device/CameraScanner.h"
#include "platform/render/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "services/messages/MessageModel.h"
#include "services/messages/MessageScene.h"
#include "services/qr/QRCodePageViewController.h"
#include "services/qr/QRCodeScene.h"
#include "services/qr/SelfDefineImage.h"
#include "tools/snapshots/PushedScreen.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

const snapshots::Registration kMessagesEmpty{"messages_centre_empty", [] {
    // The model is a shared instance that outlives each build, so it is emptied first and the
    // picture shows no messages saved by another screen.
    MessageModel::sharedInstance().clearAllMessage(nullptr);
    return snapshots::pushedOver("首页", std::make_shared<MessageScene>());
}};

const snapshots::Registration kMessagesThree{"messages_centre_three", [] {
    auto& model = MessageModel::sharedInstance();
    // Clearing first means the three pushes below are not added to messages saved by earlier
    // builds in the same run.
    model.clearAllMessage(nullptr);
    const std::pair<const char*, const char*> pushes[] = {
        {"话费提醒", "您本月话费余额已不足10元，为避免停机影响使用，请及时充值。"},
        {"流量提醒", "截至今日，您本月套餐内国内流量已使用80%，剩余1.2GB。可订购流量加油包，月底前有效。"},
        {"活动通知", "宙卡会员日：本周六充值满100元送20元话费，名额有限，先到先得。"},
    };
    for (const auto& [title, text] : pushes) {
        // Each push is saved as a value with "title" and "message" keys, in array order.
        core::Value payload = {{"title", title}, {"message", text}};
        model.saveNanoObject(payload);
    }
    return snapshots::pushedOver("首页", std::make_shared<MessageScene>());
}};

// What the camera sees: a code on a grey desk, about where the scan frame is.
render::Picture deskWithCode() {
    const int width = 750, height = 1334, side = 360, left = (width - side) / 2, top = 314;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Steps four bytes per pixel, setting every pixel to opaque grey (92, 96, 104, 255).
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 92, rgba[i + 1] = 96, rgba[i + 2] = 104, rgba[i + 3] = 255;
    }
    const auto code = SelfDefineImage::generateQRCodeImageWithInput("http://127.0.0.1:8687/mobile/activity.html", side);
    // If no code image comes back, the copy is skipped and only the plain desk remains. Otherwise
    // each of the side rows copies side*4 bytes into canvas row top+y from column left, which
    // requires the code image to be side pixels wide in RGBA.
    for (int y = 0; code && y < side; ++y) {
        const auto* from = &code->pixels()[static_cast<std::size_t>(y) * side * 4];
        std::copy(from, from + side * 4, &rgba[(static_cast<std::size_t>(top + y) * width + left) * 4]);
    }
    return *render::Picture::fromPixels(width, height, rgba, 2);
}

const snapshots::Registration kQrScanner{"qr_scanner", [] {
    // The picture is handed to the scanner before the scene is pushed and appears.
    device::CameraScanner::showPicture(deskWithCode());
    auto window = snapshots::pushedOver("首页", std::make_shared<QRCodeScene>());
    // Mid-sweep: the line a third of the way down.
    const auto scanner = std::dynamic_pointer_cast<QRCodeScene>(
        std::static_pointer_cast<ui::NavigationController>(window->rootViewController())->topViewController());
    // If the top screen is not a QRCodeScene the cast gives null and no step runs. Otherwise
    // animation1 is called forty times in a row.
    for (int step = 0; scanner && step < 40; ++step) scanner->animation1();
    return window;
}};

const snapshots::Registration kQrPage{"qr_page", [] {
    // The icon and download address are set on the page before pushedOver shows it and lays it
    // out.
    auto page = std::make_shared<QRCodePageViewController>("扫码下载");
    page->setChannelIcon(ui::Image::imageNamed("logo"));
    page->setChannelIpaDownloadURLString("http://127.0.0.1:8687/download/vorndal-2.1.ipa");
    return snapshots::pushedOver("首页", page);
}};

}  // namespace
