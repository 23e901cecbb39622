/*
 * Builds and wires the home pop-up advertisement. create makes the view and its two buttons,
 * layoutSubviews places them from the view's size, and refreshUI starts the picture load and
 * attaches the three callbacks.
 */
#include "shell/home/ADView.h"

#include "common/net/UIImageViewCategory.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr double kInset = 16;
constexpr double kPictureAspect = 330.0 / 493.0;
constexpr double kCloseSide = 21;
constexpr double kCloseOverlap = 15;

}  // namespace

std::shared_ptr<ADView> ADView::create(ui::Rect frame) {
    // Only ADView can make a Passkey, so every instance comes from here and gets its buttons.
    auto view = std::make_shared<ADView>(Passkey{}, frame);
    view->commonInit();
    return view;
}

ADView::ADView(Passkey, ui::Rect frame) : ui::View(frame) {}

void ADView::commonInit() {
    btn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btn_->setBackgroundColor(ui::Color::whiteColor());
    btn_->layer().cornerRadius = 5;
    btn_->setClipsToBounds(true);
    addSubview(btn_);

    closebtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    closebtn_->setImage(ui::Image::imageNamed("close"), ui::ControlStateNormal);
    addSubview(closebtn_);
    // Laying out at once gives both buttons frames before the first layout pass.
    layoutSubviews();
}

void ADView::layoutSubviews() {
    const double w = frame().width(), h = frame().height();
    // The picture's own proportions over the width it is given, so that it is not stretched.
    const double pictureHeight = (w - 2 * kInset) * kPictureAspect;
    const ui::Rect picture{kInset, (h - pictureHeight) / 2, w - 2 * kInset, pictureHeight};
    btn_->setFrame(picture);
    // For a view 375 points wide, the picture is 343 wide and about 229.6 tall. The 21-point close
    // button starts 15 points left of the picture's right edge and 6 points above its top, so it
    // sticks out 6 points past the corner on both sides.
    closebtn_->setFrame({picture.maxX() - kCloseOverlap, picture.minY() + kCloseOverlap - kCloseSide, kCloseSide, kCloseSide});
}

void ADView::refreshUI(const std::string& pictureURL, Block complete, Block detailBlock, Block closeBlock) {
    // The image loader fills image views; this one only carries the picture over to the button.
    auto loader = std::make_shared<ui::ImageView>();
    std::weak_ptr<ui::Button> weakButton = btn_;
    // The closure holds the loader so that it lives until the load ends, and holds the button
    // weakly so that a closed ad is not kept alive. complete runs whether or not an image arrived.
    UIImageViewCategory::setImageWithURL(loader, pictureURL, nullptr, [loader, weakButton, complete] {
        if (auto button = weakButton.lock(); button && loader->image()) {
            button->setBackgroundImage(loader->image(), ui::ControlStateNormal);
        }
        if (complete) complete();
    });
    btn_->addTarget([detailBlock](ui::Control&) {
        if (detailBlock) detailBlock();
    }, ui::ControlEventTouchUpInside);
    closebtn_->addTarget([closeBlock](ui::Control&) {
        if (closeBlock) closeBlock();
    }, ui::ControlEventTouchUpInside);
}
