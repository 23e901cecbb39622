/*
 * Builds a passport password-screen form into a screen's view and keeps only weak handles to the
 * views it creates, which the view tree owns. `build` lays out the scroll view, the background, a
 * hidden shade button, the top bar, one row per `Row` and the submit button, then starts following
 * the keyboard. The field delegates, the shade's action and both keyboard observers reach the form
 * only through `weak_from_this`, so the form must already be held by a `shared_ptr` when they are
 * set up. `fields_` and `promptLines_` are filled in the same loop, so index i names the same row
 * in both.
 */
#include "account/passport/PassportForm.h"

#include "common/util/XSUtility.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kTopBar = "QZUserSDKBundle.bundle/Contents/Resources/顶端tab底";
constexpr const char* kBackArrow = "QZUserSDKBundle.bundle/Contents/Resources/quoll_back_up";
constexpr const char* kLine = "QZUserSDKBundle.bundle/Contents/Resources/分割线";
constexpr const char* kMarkerIdle = "QZUserSDKBundle.bundle/Contents/Resources/分割线－未输入状态";
constexpr const char* kMarkerEditing = "QZUserSDKBundle.bundle/Contents/Resources/分割线－输入状态";
constexpr const char* kSubmitBackground = "QZUserSDKBundle.bundle/Contents/Resources/登陆－底";
constexpr const char* kIdleTextColor = "#c0c0c0";

// Space the status bar takes over the top bar, from system version 7 on.
double statusBarAllowance() { return core::doubleFromText(device::DeviceInfo::current().systemVersion) >= 7.0 ? 20 : 0; }

// Colour of a field's text and placeholder while it is not being edited and is empty.
ui::Color idleColor() { return XSUtility::colorWith(kIdleTextColor); }

}  // namespace

std::shared_ptr<PassportForm> PassportForm::build(const std::shared_ptr<ui::View>& view, const std::string& title,
                                                  const std::vector<Row>& rows) {
    // `make_shared` comes before `layOut` and `observeKeyboard` because `weak_from_this` on an
    // object not yet owned by a `shared_ptr` is empty. That would leave the fields without a
    // delegate and the observers unable to reach the form.
    auto form = std::make_shared<PassportForm>();
    form->view_ = view;
    form->layOut(*view, title, rows);
    form->observeKeyboard();
    return form;
}

void PassportForm::layOut(ui::View& view, const std::string& title, const std::vector<Row>& rows) {
    const double width = view.bounds().width();
    view.setBackgroundColor(ui::Color::whiteColor());

    // The content is exactly the view's size and scrolling is off, so nothing scrolls until the
    // keyboard shows.
    auto scroll = std::make_shared<ui::ScrollView>(view.bounds());
    scroll->setContentSize(view.bounds().size);
    scroll->scrollEnabled = false;
    view.addSubview(scroll);
    scrollView_ = scroll;

    auto background = std::make_shared<ui::ImageView>(view.bounds());
    background->userInteractionEnabled = true;
    scroll->addSubview(background);
    bgImageView_ = background;

    // Under the top bar too, so that its back button takes a tap while a field is edited.
    auto shade = std::make_shared<ui::Button>(background->bounds());
    // It stays hidden until the keyboard is about to show. Because it is added before the bar and
    // the rows, it only takes taps that land on no other control.
    shade->setHidden(true);
    background->addSubview(shade);
    shadeButton_ = shade;

    const double statusBar = statusBarAllowance();
    // For example, on system version 7 or later the bar is 20 + 44 = 64 points tall and the first
    // row starts at 64. Earlier versions give 44.
    barHeight_ = statusBar + 44;
    auto bar = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, barHeight_});
    bar->setImage(ui::Image::imageNamed(kTopBar));
    bar->userInteractionEnabled = true;
    background->addSubview(bar);

    auto back = std::make_shared<ui::Button>(ui::Rect{8, 0, 50, 40});
    back->setImage(ui::Image::imageNamed(kBackArrow), ui::ControlStateNormal);
    // The back button is centred in the 44 points below the status-bar allowance, at y = 42 on
    // version 7 or later.
    back->setCenter({back->center().x, statusBar + 22});
    bar->addSubview(back);
    backButton_ = back;

    auto titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(title);
    titleLabel->setFont(ui::Font::systemFontOfSize(18));
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->sizeToFit();
    titleLabel->setCenter({width / 2, back->center().y});
    bar->addSubview(titleLabel);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Each row is `kRowHeight` tall plus its 1-point line. With a 64-point bar, row 1 starts
        // at 64 + 49 = 113.
        const double top = rowTop(i);

        auto icon = std::make_shared<ui::ImageView>(ui::Rect{16, top + 16, 16, 16});
        icon->setImage(ui::Image::imageNamed(row.icon));
        background->addSubview(icon);

        // The marker sits at x 40, between the icon (16 to 32) and the field (from 48).
        auto marker = std::make_shared<ui::ImageView>(ui::Rect{40, top + 16, 1, 16});
        marker->setImage(ui::Image::imageNamed(kMarkerIdle));
        background->addSubview(marker);
        promptLines_.push_back(marker);

        // The field runs from x 48 to the right edge less `trailingSpace`. For example, a
        // 320-point view with a trailing space of 0 gives a width of 272.
        auto field = std::make_shared<ui::TextField>(ui::Rect{48, top, width - 48 - row.trailingSpace, kRowHeight});
        field->setBackgroundColor(ui::Color::clearColor());
        field->font = ui::Font::systemFontOfSize(14);
        field->textColor = idleColor();
        field->placeholder = row.placeholder;
        field->placeholderColor = idleColor();
        field->secureTextEntry = row.secureTextEntry;
        field->keyboardType = row.keyboardType;
        if (row.clearButtonWhileEditing) field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
        // Makes the form receive this field's begin, end and return callbacks.
        field->delegate = weak_from_this();
        background->addSubview(field);
        fields_.push_back(field);

        // The line fills the 1 point between this row's bottom and the next row's `rowTop`.
        auto line = std::make_shared<ui::ImageView>(ui::Rect{0, top + kRowHeight, width, 1});
        line->setImage(ui::Image::imageNamed(kLine));
        background->addSubview(line);
    }

    // The button is placed 48 points below where a further row would start. With two rows under a
    // 64-point bar, `rowTop(2)` is 162, so the button's y is 210.
    auto submit = std::make_shared<ui::Button>(ui::Rect{0, rowTop(rows.size()) + 48, 198.4, 41.7});
    submit->setCenter({width / 2, submit->center().y});
    submit->setBackgroundImage(ui::Image::imageNamed(kSubmitBackground), ui::ControlStateNormal);
    submit->setTitle("提交", ui::ControlStateNormal);
    submit->setTitleColor(XSUtility::colorWith("#ffffff"), ui::ControlStateNormal);
    submit->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
    background->addSubview(submit);
    submitButton_ = submit;

    // The action captures a weak pointer so the button does not keep the form alive. A tap ends
    // all editing, which hides the keyboard.
    shade->addTarget([weak = weak_from_this()](ui::Control&) {
        if (auto self = weak.lock()) self->cancelInput();
    }, ui::ControlEventTouchUpInside);
}

void PassportForm::observeKeyboard() {
    auto& center = core::NotificationCenter::defaultCenter();
    std::weak_ptr<PassportForm> weak = weak_from_this();
    // The content grows by the keyboard's height, so every row can be scrolled above it.
    keyboardWillShow_ = center.addObserver(ui::Keyboard::willShowNotification, nullptr, [weak](const core::Notification& note) {
        const auto self = weak.lock();
        const auto view = self ? self->view_.lock() : nullptr;
        const auto scroll = self ? self->scrollView() : nullptr;
        if (!view || !scroll) return;
        const auto* frameEnd = core::member(note.userInfo, "frameEnd");
        // A missing "frameEnd" or height counts as 0, which leaves the content as tall as the
        // view.
        const double keyboardHeight = frameEnd ? core::doubleValue(frameEnd->value("height", core::Value())) : 0;
        if (auto shade = self->shadeButton()) shade->setHidden(false);
        // For example, a 216-point keyboard over a 480-point view gives 696 points of content, and
        // scrolling is turned on.
        scroll->setContentSize({scroll->contentSize().width, keyboardHeight + view->frame().height()});
        scroll->scrollEnabled = true;
    });
    keyboardWillHide_ = center.addObserver(ui::Keyboard::willHideNotification, nullptr, [weak](const core::Notification&) {
        const auto self = weak.lock();
        const auto view = self ? self->view_.lock() : nullptr;
        const auto scroll = self ? self->scrollView() : nullptr;
        if (!view || !scroll) return;
        if (auto shade = self->shadeButton()) shade->setHidden(true);
        // When the keyboard hides, the content shrinks to the view's height less 20 and scrolling
        // is turned off again.
        scroll->setContentSize({scroll->contentSize().width, view->frame().height() - 20});
        scroll->scrollEnabled = false;
    });
}

std::shared_ptr<ui::TextField> PassportForm::field(std::size_t row) const {
    // Returns null for an index past the last row or for a field whose view is gone.
    return row < fields_.size() ? fields_[row].lock() : nullptr;
}

std::shared_ptr<ui::ImageView> PassportForm::promptLine(std::size_t row) const {
    return row < promptLines_.size() ? promptLines_[row].lock() : nullptr;
}

double PassportForm::rowTop(std::size_t row) const { return barHeight_ + static_cast<double>(row) * (kRowHeight + 1); }

void PassportForm::cancelInput() {
    for (const auto& weak : fields_) {
        // Resigning a field that is being edited triggers its `textFieldDidEndEditing`, which
        // restores its idle look.
        if (auto field = weak.lock()) field->resignFirstResponder();
    }
}

std::shared_ptr<ui::ImageView> PassportForm::promptLineOf(const ui::TextField& field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Fields are matched by address, and the matching index is used to look up the marker.
        if (fields_[i].lock().get() == &field) return promptLine(i);
    }
    return nullptr;
}

void PassportForm::textFieldDidBeginEditing(ui::TextField& field) {
    field.textColor = ui::Color::blackColor();
    field.setNeedsDisplay();
    // While editing, the text is black and the marker shows its editing image.
    if (auto marker = promptLineOf(field)) marker->setImage(ui::Image::imageNamed(kMarkerEditing));
}

void PassportForm::textFieldDidEndEditing(ui::TextField& field) {
    // A field left empty goes back to the idle grey; any text keeps it black.
    field.textColor = field.text().empty() ? idleColor() : ui::Color::blackColor();
    field.setNeedsDisplay();
    if (auto marker = promptLineOf(field)) marker->setImage(ui::Image::imageNamed(kMarkerIdle));
}

bool PassportForm::textFieldShouldReturn(ui::TextField& field) {
    // The return key only ends editing; it does not move to the next field.
    field.resignFirstResponder();
    return true;
}
