/*
 * Builds the balance screen's view in code from top to bottom: a white subscriber band, a square
 * ring gauge, a white band of four figure columns with separators, and two buttons. create works
 * out each part's top from the part above it, so every vertical position depends on the screen
 * width only through the gauge's height. The constructor takes a passkey that only this class's
 * members can make, so views are built through create.
 */
#include "services/balance/BalanceSceneView.h"

#include <string>

namespace {

constexpr ui::Color kBackground = ui::Color::rgb255(240, 240, 240);
constexpr ui::Color kOperatorRed = ui::Color::rgb255(226, 25, 50);
constexpr ui::Color kFigureColour = ui::Color::rgb255(51, 51, 51);
constexpr ui::Color kCaptionGrey = ui::Color::rgb255(140, 140, 140);

constexpr double kMargin = 15;
constexpr double kSubscriberHeight = 64;
constexpr double kGap = 10;
constexpr double kFigureHeight = 76;
constexpr double kButtonGap = 24;
constexpr double kButtonHeight = 44;
constexpr int kFigureColumns = 4;

// The label is made without a frame; callers set one afterwards.
std::shared_ptr<ui::Label> makeLabel(const std::string& text, double size, ui::Color colour, bool bold = false) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size));
    label->setTextColor(colour);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> whiteBand(ui::Rect frame) {
    auto band = std::make_shared<ui::View>(frame);
    band->setBackgroundColor(ui::Color::whiteColor());
    return band;
}

// Filled buttons are red with white titles and unfilled ones white with red titles; both get the
// same rounded red border.
std::shared_ptr<ui::Button> makeButton(const std::string& title, ui::Rect frame, bool filled) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(filled ? ui::Color::whiteColor() : kOperatorRed, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    button->setBackgroundColor(filled ? kOperatorRed : ui::Color::whiteColor());
    button->layer().cornerRadius = 4;
    button->layer().borderWidth = 1;
    button->layer().borderColor = kOperatorRed;
    return button;
}

}  // namespace

std::shared_ptr<BalanceSceneView> BalanceSceneView::create(ui::Rect frame) {
    auto view = std::make_shared<BalanceSceneView>(Passkey{}, frame);
    const double width = frame.width();
    view->buildSubscriberBand(width);
    // A square gauge, which keeps the ring's gradient over the whole ring; its side is a 320-point
    // screen's 200 points, scaled.
    const double gaugeTop = kSubscriberHeight + kGap;
    // On a 320-point screen the gauge is 200 square at x 60 with its top at 74; on a 375-point
    // screen it is 234.375 square at x 70.3125.
    const double gaugeHeight = width * 200 / 320;
    view->balanceV_ = HsProfitRatePieWidgets::create({(width - gaugeHeight) / 2, gaugeTop, gaugeHeight, gaugeHeight});
    view->addSubview(view->balanceV_);
    const double figuresTop = gaugeTop + gaugeHeight + kGap;
    view->buildFigureBand(figuresTop, width);
    // At width 320 the figure band starts at 284 and the buttons at 384.
    view->buildButtons(figuresTop + kFigureHeight + kButtonGap, width);
    return view;
}

BalanceSceneView::BalanceSceneView(Passkey, ui::Rect frame) : ui::View(frame) { setBackgroundColor(kBackground); }

void BalanceSceneView::buildSubscriberBand(double width) {
    auto band = whiteBand({0, 0, width, kSubscriberHeight});
    // At width 320, half is 145: the plan label spans 160 to 305 and is right-aligned to the
    // margin, while the phone label is 40 wider than half.
    const double half = (width - 2 * kMargin) / 2;
    mobileLbl_ = makeLabel(kNoFigure, 18, kFigureColour, true);
    mobileLbl_->setFrame({kMargin, 10, half + 40, 24});
    userNameLbl_ = makeLabel(kNoFigure, 14, kCaptionGrey);
    userNameLbl_->setFrame({kMargin, 36, half, 20});
    cardNameLbl_ = makeLabel(kNoFigure, 14, kOperatorRed);
    cardNameLbl_->setFrame({kMargin + half, 10, half, 24});
    cardNameLbl_->textAlignment = ui::TextAlignment::Right;
    for (const auto& label : {mobileLbl_, userNameLbl_, cardNameLbl_}) band->addSubview(label);
    addSubview(band);
}

std::shared_ptr<ui::Label> BalanceSceneView::addFigure(const std::shared_ptr<ui::View>& band, ui::Rect column,
                                                       const char* caption, std::shared_ptr<ui::Label>* captionLabel) {
    auto value = makeLabel(kNoFigure, 20, kFigureColour);
    // The value is inset 4 points on each side and may shrink to half its font size to fit.
    value->setFrame({column.x() + 4, 14, column.width() - 8, 26});
    value->textAlignment = ui::TextAlignment::Center;
    value->adjustsFontSizeToFitWidth = true;
    value->minimumScaleFactor = 0.5;
    auto captionView = makeLabel(caption, 12, kCaptionGrey);
    captionView->setFrame({column.x(), 44, column.width(), 18});
    captionView->textAlignment = ui::TextAlignment::Center;
    band->addSubview(value);
    band->addSubview(captionView);
    // The caption label is handed back only when the caller asks for it.
    if (captionLabel) *captionLabel = captionView;
    return value;
}

void BalanceSceneView::buildFigureBand(double top, double width) {
    auto band = whiteBand({0, top, width, kFigureHeight});
    // At width 320 each column is 80 wide.
    const double columnWidth = width / kFigureColumns;
    const auto column = [&](int index) { return ui::Rect{columnWidth * index, 0, columnWidth, kFigureHeight}; };
    yuxinLbl_ = addFigure(band, column(0), "剩余语音(分钟)");
    duanxinLbl_ = addFigure(band, column(1), "剩余短信(条)");
    // The data figure leaves room on its right for its unit.
    liuliangLbl_ = addFigure(band, column(2), "剩余流量");
    // data is the value's frame before it shrinks, so the unit takes the freed 22 points: in
    // column 2 at width 320 the value spans 164 to 214 and the unit 214 to 236.
    const ui::Rect data = liuliangLbl_->frame();
    liuliangLbl_->setFrame({data.x(), data.y(), data.width() - 22, data.height()});
    liuliangDescLbl_ = makeLabel(kDataUnit, 12, kCaptionGrey);
    liuliangDescLbl_->setFrame({data.maxX() - 22, data.y() + 8, 22, 16});
    band->addSubview(liuliangDescLbl_);
    laixianLbl_ = addFigure(band, column(3), "来电显示", &laixianDescLBl_);
    // A date is wider than the other figures.
    laixianLbl_->setFont(ui::Font::systemFontOfSize(17));
    // Three separators sit on the column borders, inset 16 from the top and the bottom; at width
    // 320 they are at 80, 160 and 240.
    for (int line = 1; line < kFigureColumns; ++line) {
        auto separator = std::make_shared<ui::View>(ui::Rect{columnWidth * line, 16, 0.5, kFigureHeight - 32});
        separator->setBackgroundColor(ui::Color::rgb255(220, 220, 220));
        band->addSubview(separator);
    }
    addSubview(band);
}

void BalanceSceneView::buildButtons(double top, double width) {
    // Two buttons and three margins fill the width: at 320 each button is 137.5 wide, and the
    // second starts at 167.5.
    const double buttonWidth = (width - 3 * kMargin) / 2;
    detailButton_ = makeButton("详单查询", {kMargin, top, buttonWidth, kButtonHeight}, false);
    chargeButton_ = makeButton("快速充值", {2 * kMargin + buttonWidth, top, buttonWidth, kButtonHeight}, true);
    addSubview(detailButton_);
    addSubview(chargeButton_);
}
