/*
 * Stateless builders that create views with a fixed look and either return them or attach them to
 * a given root. The caller owns what comes back and does any wiring. slideView and toast act only
 * on existing views or on the toast.
 */
#include "sdk/channels/ChannelViews.h"

#include "platform/ui/Screen.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/widgets/SdkLabel.h"

std::shared_ptr<ui::Button> ChannelViews::addTitleBar(const std::shared_ptr<ui::View>& root, const std::string& title,
                                                      int backTag, std::shared_ptr<ui::Label>* titleLabel) {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, kTitleBarHeight});
    bar->setBackgroundColor(ui::Color::rgb255(22, 142, 224));
    root->addSubview(bar);
    // The title is inset 60 points on each side to clear the back button; on a 320-wide screen it
    // is 200 wide.
    auto caption = SdkLabel::make({60, 20, width - 120, 44}, title, 18, ui::Color::whiteColor());
    caption->setFont(ui::Font::boldSystemFontOfSize(18));
    caption->textAlignment = ui::TextAlignment::Center;
    bar->addSubview(caption);
    // The title label is handed out only when the caller passed somewhere to put it.
    if (titleLabel) *titleLabel = caption;
    // The screen gives the button the SDK's back arrow as its view loads.
    auto back = std::make_shared<ui::Button>(ui::Rect{5, 27, 30, 30});
    back->tag = backTag;
    bar->addSubview(back);
    return back;
}

void ChannelViews::setBackImages(const std::shared_ptr<ui::Button>& button) {
    // A null button is skipped, so a nib without a back button can still call this.
    if (!button) return;
    button->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_back_up.png"), ui::ControlStateNormal);
    button->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_back_down.png"), ui::ControlStateHighlighted);
}

std::shared_ptr<ui::TextField> ChannelViews::field(ui::Rect frame, const std::string& placeholder) {
    auto view = std::make_shared<ui::TextField>(frame);
    view->placeholder = placeholder;
    view->borderStyle = ui::TextBorderStyle::RoundedRect;
    view->setBackgroundColor(ui::Color::whiteColor());
    view->returnKeyType = ui::ReturnKeyType::Done;
    return view;
}

std::shared_ptr<ui::Button> ChannelViews::actionButton(ui::Rect frame, const std::string& title) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::rgb255(255, 126, 0));
    button->layer().cornerRadius = 4;
    return button;
}

void ChannelViews::slideView(const std::shared_ptr<ui::View>& view, double y) {
    if (!view) return;
    ui::View::beginAnimations("anim");
    ui::View::setAnimationDuration(0.3);
    auto frame = view->frame();
    // Only y changes and the x position and size are kept, so sliding back to 0 returns a view
    // that started at the top to its place.
    frame.origin.y = y;
    view->setFrame(frame);
    ui::View::commitAnimations();
}

void ChannelViews::toast(const std::string& text) { MyToast::showWithTextBottomOffset(text, 20); }
