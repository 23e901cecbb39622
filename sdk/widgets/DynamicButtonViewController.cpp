/*
 * Lays out a channel screen's amount grid. cookButtons keeps only the cards with showable money,
 * sizes a frame label from the row count, and places one button per card, three to a row, from the
 * phone frame's origin. It records each card in the caller's map under its tag and finally chooses
 * the first card on the screen. The position setters must be called before cookButtons, which
 * reads only the phone values.
 */
#include "sdk/widgets/DynamicButtonViewController.h"

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "sdk/core/QuollUtil.h"

namespace {

constexpr int kColumns = 3;
constexpr double kButtonSide = 60;
constexpr double kSpacing = 20;
constexpr double kTitlePadding = 6;
constexpr double kTitleSize = 14;

}  // namespace

std::shared_ptr<ui::Button> DynamicButtonViewController::amountButton(const ButtonDataObject& card, ui::Rect frame) {
    auto button = std::make_shared<ui::Button>(frame);
    // The amount over the currency name, kept off the button's edge: "1000栗栗币" on one line would
    // not fit 60 points at a readable size.
    button->setTitle(std::to_string(card.wholeMoney()) + "\n" + card.nssCurrencyName, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    button->contentEdgeInsets = {kTitlePadding, kTitlePadding, kTitlePadding, kTitlePadding};
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(kTitleSize));
    button->titleLabel()->setNumberOfLines(2);
    button->titleLabel()->textAlignment = ui::TextAlignment::Center;
    button->tag = card.tag;
    return button;
}

void DynamicButtonViewController::initiPhoneBackgroundLabelPosition(float x, float y, float height, float width) {
    fiPhoneX_ = x;
    fiPhoneY_ = y;
    fiPhoneHeigh_ = height;
    fiPhoneWeigh_ = width;
}

void DynamicButtonViewController::initiPadBackgroundLabelPosition(float x, float y, float height, float width) {
    fiPadX_ = x;
    fiPadY_ = y;
    fiPadHeigh_ = height;
    fiPadWeigh_ = width;
}

void DynamicButtonViewController::cookButtons(const core::Value& cards, ButtonInfoMap& allButtonInfoMap,
                                              const std::shared_ptr<QuollCoinScreen>& payViewController) {
    const auto view = payViewController->view();
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    view->setFrame({0, 0, screen.width(), screen.height()});

    // A card whose amount no button can name is not offered.
    std::vector<ButtonDataObject> offered;
    if (cards.is_array()) {
        for (const auto& entry : cards) {
            ButtonDataObject card = ButtonDataObject::initWithDictionary(entry);
            if (card.hasShowableMoney()) offered.push_back(std::move(card));
        }
    }
    const int count = static_cast<int>(offered.size());
    // Rows round up, and an empty list still gets one row for its message: 7 cards give 3 rows and
    // a label 3*60 + 40 + 2*20 = 260 points tall, while no cards give a label 100 points tall.
    const int rows = count == 0 ? 1 : (count + kColumns - 1) / kColumns;
    auto frameLabel = std::make_shared<ui::Label>(
        ui::Rect{fiPhoneX_, fiPhoneY_, fiPhoneWeigh_, rows * kButtonSide + 40 + (rows - 1) * kSpacing});
    frameLabel->tag = kFrameLabelTag;
    view->addSubview(frameLabel);
    if (const auto separator = view->viewWithTag(kSeparatorTag)) separator->setFrame({0, 67, 320, 1});

    if (count == 0) {
        frameLabel->setText("没有卡面值");
        frameLabel->textAlignment = ui::TextAlignment::Center;
        frameLabel->adjustsFontSizeToFitWidth = true;
        return;
    }

    // Short screens pack the rows closer.
    const double rowGap = screen.height() < 560 ? 5 : 20;
    // The buttons hold only a weak reference, so a button's target never keeps its own screen
    // alive; a tap after the screen is gone does nothing.
    std::weak_ptr<QuollCoinScreen> weakScreen = payViewController;
    for (int i = 0; i < count; ++i) {
        const int column = i % kColumns;
        const int row = i / kColumns;
        const ButtonDataObject& card = offered[static_cast<std::size_t>(i)];
        // Cards sharing a tag each get a button, but the map keeps only the last of them.
        allButtonInfoMap.insert_or_assign(std::to_string(card.tag), card);

        // Buttons sit one spacing apart and one spacing in from the frame's left; for example,
        // column 1, row 0 starts at fiPhoneX + 100 and fiPhoneY + rowGap.
        auto button = amountButton(card, {fiPhoneX_ + (column + 1) * kSpacing + column * kButtonSide,
                                          fiPhoneY_ + row * kButtonSide + (row + 1) * rowGap, kButtonSide, kButtonSide});
        button->setBackgroundImage(QuollUtil::imagesNamedFromCustomBundle("quollpay_icon_back.png"), ui::ControlStateNormal);
        button->addTarget(
            [weakScreen](ui::Control& sender) {
                if (auto screenNow = weakScreen.lock()) screenNow->chooseQuollCoin(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
        view->addSubview(button);
    }

    const ButtonDataObject& first = offered.front();
    // fPayMoney_ is set only when the lookup by tag finds a view; otherwise it stays as it was.
    if (const auto button = view->viewWithTag(first.tag)) {
        fPayMoney_ = first.price;
        payViewController->chooseQuollCoin(button);
    }
}
