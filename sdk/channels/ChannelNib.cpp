/*
 * Lays out the views every channel screen shares against the main screen's bounds. These are the
 * title bar with its back button, the account row, a separator, a pay area near the bottom and a
 * loading spinner under the account row. addFreeAmountField then adds a background under the
 * account row and a centred number field for channels that take a typed amount. The nib only holds
 * views; the screen's nib factory does the wiring.
 */
#include "sdk/channels/ChannelNib.h"

#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

// The amount row sits at the top, and the 44-high pay button at y 50 ends at 94, inside this
// height.
constexpr double kPayAreaHeight = 100;

}  // namespace

ChannelNib ChannelNib::build(const std::string& title) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double width = screen.width();
    const ui::Color text = ui::Color::rgb255(51, 51, 51);
    ChannelNib nib;
    nib.root = std::make_shared<ui::View>(screen);
    nib.root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    nib.backButton = ChannelViews::addTitleBar(nib.root, title, kBackButtonTag, &nib.titleLabel);
    ChannelViews::setBackImages(nib.backButton);

    // The account row spans y 74 to 110, which is where kContentTop begins.
    nib.uiLabelAccountBackground = SdkLabel::make({0, 74, width, 36}, "", 15, text);
    nib.uiLabelAccountBackground->setBackgroundColor(ui::Color::whiteColor());
    nib.root->addSubview(nib.uiLabelAccountBackground);
    nib.uiLabelAccountDiscription = SdkLabel::make({15, 74, 80, 36}, "充值账号：", 15, ui::Color::rgb255(153, 153, 153));
    nib.root->addSubview(nib.uiLabelAccountDiscription);
    nib.uiLabelAccount = SdkLabel::make({95, 74, width - 110, 36}, "", 15, text);
    nib.uiLabelAccount->tag = 1028;
    nib.root->addSubview(nib.uiLabelAccount);
    // The separator at y 67 lies between the 64-high title bar and the account row.
    auto separator = std::make_shared<ui::View>(ui::Rect{0, 67, width, 1});
    separator->tag = kSeparatorTag;
    separator->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    nib.root->addSubview(separator);

    // The pay area ends 50 points above the screen's bottom; on a 568-high screen it spans y 418
    // to 518.
    nib.payArea = std::make_shared<ui::View>(ui::Rect{0, screen.height() - kPayAreaHeight - 50, width, kPayAreaHeight});
    nib.payArea->tag = 1234;
    nib.root->addSubview(nib.payArea);
    nib.uiLabelNeed = SdkLabel::make({15, 0, 80, 36}, "应付金额：", 15, ui::Color::rgb255(153, 153, 153));
    nib.payArea->addSubview(nib.uiLabelNeed);
    nib.uiLablePayValue = SdkLabel::make({95, 0, 90, 36}, "0.00", 20, ui::Color::rgb255(226, 25, 50));
    nib.payArea->addSubview(nib.uiLablePayValue);
    nib.uiLableUnit = SdkLabel::make({185, 0, 30, 36}, "元", 15, text);
    nib.payArea->addSubview(nib.uiLableUnit);
    nib.uiBtnPay = std::make_shared<ui::Button>(ui::Rect{15, 50, width - 30, 44});
    nib.uiBtnPay->setTitle("立即支付", ui::ControlStateNormal);
    nib.uiBtnPay->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    nib.uiBtnPay->setBackgroundColor(ui::Color::rgb255(255, 126, 0));
    nib.uiBtnPay->layer().cornerRadius = 4;
    nib.payArea->addSubview(nib.uiBtnPay);

    nib.loadingview = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    // The spinner is centred horizontally, 10 points below the account row.
    nib.loadingview->setFrame({width / 2 - 10, kContentTop + 10, 20, 20});
    nib.root->addSubview(nib.loadingview);
    return nib;
}

void ChannelNib::addFreeAmountField(double top, double height) {
    const double width = ui::Screen::mainScreen().bounds().width();
    userbackgroundImage = std::make_shared<ui::ImageView>(ui::Rect{0, 74, width, 36});
    // Inserted below the account background label so that the label stays drawn on top.
    root->insertSubviewBelow(userbackgroundImage, uiLabelAccountBackground);
    // On a 320-wide screen the 240-wide background starts at x 50 and the 220-wide field at x 60,
    // leaving 10 points on each side.
    pmbackgroundImage = std::make_shared<ui::ImageView>(ui::Rect{(width - 280) / 2 + 30, top, 240, height});
    pmbackgroundImage->setBackgroundColor(ui::Color::whiteColor());
    pmbackgroundImage->layer().cornerRadius = 4;
    root->addSubview(pmbackgroundImage);
    pmoneyTextfile = std::make_shared<ui::TextField>(ui::Rect{(width - 280) / 2 + 40, top, 220, height});
    pmoneyTextfile->placeholder = "其他金额（元）";
    pmoneyTextfile->keyboardType = ui::KeyboardType::NumberPad;
    pmoneyTextfile->returnKeyType = ui::ReturnKeyType::Done;
    root->addSubview(pmoneyTextfile);
}
