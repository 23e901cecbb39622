/*
 * Builds and places one shortcut tile. The constructor makes the selection mark, icon, two labels
 * and button, and create adds them as subviews in that order once a shared pointer owns the view,
 * so the button starts in front. Each layout operation sizes the parts from the current frame and
 * ends by stretching the button over the bounds and bringing it to front. A tap anywhere on the
 * tile therefore reaches selectButtonAction, which passes menuID to the handler when one is set.
 */
#include "shell/home/menuView.h"

#include "common/util/GColor.h"
#include "platform/ui/Image.h"

namespace {

std::shared_ptr<ui::Label> centredLabel(ui::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFontOfSize(14));
    label->textAlignment = ui::TextAlignment::Center;
    return label;
}

double bottomOf(const ui::View& view) { return view.frame().y() + view.frame().height(); }

}  // namespace

menuView::menuView(Passkey, ui::Rect frame) : ui::View(frame) {
    const double w = frame.width(), h = frame.height();
    setBackgroundColor(ui::Color::clearColor());
    // No border width is set, so the colour shows nowhere; kept for a border a caller may add.
    layer().borderColor = ui::Color::rgb255(230, 230, 230);

    // The mark is 150 points wide whatever the tile's width; only the two title-and-description
    // layouts centre it on the tile.
    maskView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 150, h});
    // Starting sizes are fractions of the frame: a 100 x 80 tile starts with a 60 x 48 icon and
    // two 100 x 24 labels.
    menuImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w * 0.6, h * 0.6});
    menuImageView_->setClipsToBounds(true);
    menuImageView_->contentMode = ui::ContentMode::ScaleAspectFit;
    menuTextLable_ = centredLabel({0, 0, w, h * 0.3});
    menuTextDescribleLable_ = centredLabel({0, 0, w, h * 0.3});

    selectButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    selectButton_->setFrame(bounds());
    selectButton_->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Fill;
    selectButton_->contentVerticalAlignment = ui::ContentVerticalAlignment::Fill;
    selectButton_->exclusiveTouch = true;
    selectButton_->addTarget(this, "selectButtonAction:", [this](ui::Control&) { selectButtonAction(); },
                             ui::ControlEventTouchUpInside);
}

std::shared_ptr<menuView> menuView::create(ui::Rect frame) {
    auto view = std::make_shared<menuView>(Passkey{}, frame);
    view->addSubview(view->maskView_);
    view->addSubview(view->menuImageView_);
    view->addSubview(view->menuTextLable_);
    view->addSubview(view->menuTextDescribleLable_);
    view->addSubview(view->selectButton_);
    return view;
}

void menuView::selectButtonAction() {
    if (selectBtnHanble) selectBtnHanble(menuID);
}

void menuView::setMenuViewSelectedStatus(std::int32_t status) {
    if (status == 1) {
        maskView_->setImage(ui::Image::imageNamed("lxb_normal"));
        menuTextLable_->setTextColor(GColor::colorWithHexString("767676"));
        menuTextDescribleLable_->setTextColor(GColor::colorWithHexString("C6C6C6"));
    } else {
        maskView_->setImage(ui::Image::imageNamed("lxb_selected"));
        menuTextLable_->setTextColor(GColor::colorWithHexString("E21932"));
        menuTextDescribleLable_->setTextColor(GColor::colorWithHexString("E21932"));
    }
}

void menuView::layoutSubviewsImageUpTextDown() {
    const double w = frame().width(), h = frame().height();
    // The x set here is overridden by the centring below: on 100 x 80 the icon is 40 x 32 centred
    // at (50, 28), so its bottom is 44 and the title starts there.
    menuImageView_->setFrame({w * 0.65, 0, w * 0.4, h * 0.4});
    menuImageView_->setCenter({w * 0.5, h * 0.35});
    menuTextLable_->setFrame({0, bottomOf(*menuImageView_), w, menuTextLable_->frame().height()});
    coverWithSelectButton();
}

void menuView::layoutSubviewsImageUpTextDownBottom() {
    const double w = frame().width(), h = frame().height();
    // On 100 x 80 the icon is 50 x 40 centred at (50, 28) and ends at 48, so the title starts at
    // 56.
    menuImageView_->setFrame({w * 0.65, 0, w * 0.5, h * 0.5});
    menuImageView_->setCenter({w * 0.5, h * 0.35});
    menuTextLable_->setFrame({0, bottomOf(*menuImageView_) + 8, w, menuTextLable_->frame().height()});
    coverWithSelectButton();
}

void menuView::layoutSubviewsTextLeftImageRight() {
    const double w = frame().width(), h = frame().height();
    menuImageView_->setFrame({w * 0.65, 0, w * 0.3, h});
    // Only the vertical centre is set, which at full height leaves y at 0; on a 100-wide tile the
    // icon spans 65 to 95 and the left-aligned title 5 to 75.
    menuImageView_->setCenter({menuImageView_->center().x, h * 0.5});
    menuTextLable_->setFrame({5, 0, w * 0.7, h});
    menuTextLable_->textAlignment = ui::TextAlignment::Left;
    coverWithSelectButton();
}

void menuView::layoutSubviewsTitleTextUpDesTextBottomRenew(std::int32_t flag) {
    const double w = frame().width(), h = frame().height();
    menuImageView_->setFrame(bounds());
    menuImageView_->contentMode = ui::ContentMode::ScaleToFill;
    menuTextLable_->setFrame({0, 4, w, h * 0.3});
    menuTextLable_->textAlignment = ui::TextAlignment::Center;
    maskView_->setCenter({w * 0.5, h * 0.5});
    // A non-zero flag puts the description straight under the title, inset 10 on each side; zero
    // makes it 130 wide and centres it 10 below the mark's centre, which replaces the origin set
    // first.
    if (flag != 0) {
        menuTextDescribleLable_->setFrame({10, bottomOf(*menuTextLable_), w - 20, h * 0.5});
    } else {
        menuTextDescribleLable_->setFrame({10, bottomOf(*menuTextLable_) + 15, 130, h * 0.5});
        menuTextDescribleLable_->setCenter({maskView_->center().x, maskView_->center().y + 10});
    }
    menuTextDescribleLable_->textAlignment = ui::TextAlignment::Left;
    coverWithSelectButton();
}

void menuView::layoutSubviewsTitleTextUpDesTextBottom() {
    const double w = frame().width(), h = frame().height();
    menuImageView_->setFrame(bounds());
    menuImageView_->contentMode = ui::ContentMode::ScaleToFill;
    // The title takes half the height from y 5: on 100 x 80 it ends at 45, where the 24-high
    // description starts.
    menuTextLable_->setFrame({0, 5, w, h * 0.5});
    menuTextLable_->textAlignment = ui::TextAlignment::Center;
    menuTextDescribleLable_->setFrame({10, bottomOf(*menuTextLable_), w - 20, h * 0.3});
    menuTextDescribleLable_->textAlignment = ui::TextAlignment::Center;
    maskView_->setCenter({w * 0.5, h * 0.5});
    coverWithSelectButton();
}

void menuView::coverWithSelectButton() {
    selectButton_->setFrame(bounds());
    bringSubviewToFront(selectButton_);
}
