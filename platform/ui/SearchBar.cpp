/*
 * Builds the background, the field and the cancel button in the constructor. They become subviews,
 * and the cancel action is wired, only on first access or layout, once the bar has a shared owner.
 * A private adapter forwards the field's delegate events to the bar's own weak delegate, and the
 * cancel handler holds the bar weakly. Layout places the field beside the cancel button when the
 * button is shown.
 */
#include "platform/ui/SearchBar.h"

namespace ui {

// Hands the field's events to the bar's delegate. The bar owns it, so it never outlives the bar.
class SearchBar::FieldEvents : public TextFieldDelegate {
public:
    explicit FieldEvents(SearchBar& bar) : bar_(bar) {}
    void textFieldDidBeginEditing(TextField&) override {
        if (auto listener = bar_.delegate.lock()) listener->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto listener = bar_.delegate.lock()) listener->searchBarSearchButtonClicked(bar_);
        return false;
    }

private:
    SearchBar& bar_;
};

SearchBar::SearchBar(Rect frame)
    : View(frame),
      background_(std::make_shared<ImageView>()),
      field_(std::make_shared<TextField>()),
      cancel_(Button::buttonWithType(ButtonType::System)),
      fieldEvents_(std::make_shared<FieldEvents>(*this)) {
    field_->borderStyle = TextBorderStyle::RoundedRect;
    field_->returnKeyType = ReturnKeyType::Search;
    field_->delegate = fieldEvents_;
    cancel_->setTitle("Cancel", ControlStateNormal);
    cancel_->setHidden(true);
}

void SearchBar::attachParts() {
    // Runs once, and is skipped while the bar has no shared owner, because the cancel handler
    // needs a weak pointer to the bar.
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    // Whoever took the cancel button may keep it longer than the bar.
    std::weak_ptr<View> weak = weak_from_this();
    cancel_->addTarget(
        [weak](Control&) {
            auto self = std::static_pointer_cast<SearchBar>(weak.lock());
            if (!self) return;
            if (auto listener = self->delegate.lock()) listener->searchBarCancelButtonClicked(*self);
        },
        ControlEventTouchUpInside);
    addSubview(background_);
    addSubview(field_);
    addSubview(cancel_);
}

const std::shared_ptr<TextField>& SearchBar::searchField() {
    attachParts();
    return field_;
}

const std::shared_ptr<Button>& SearchBar::cancelButton() {
    attachParts();
    return cancel_;
}

void SearchBar::setBackgroundImage(std::shared_ptr<Image> image) {
    if (background_) background_->setImage(std::move(image));
}

void SearchBar::setShowsCancelButton(bool shows) {
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

std::shared_ptr<ImageView> SearchBar::backgroundView() {
    attachParts();
    // Answers nothing if someone holding the background view has moved it to another superview.
    return background_ && background_->superview().get() == this ? background_ : nullptr;
}

std::shared_ptr<Image> SearchBar::clearButtonImage(unsigned state) const {
    const auto it = clearImages_.find(state);
    return it == clearImages_.end() ? nullptr : it->second;
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    attachParts();
    const auto size = bounds().size;
    background_->setFrame(bounds());
    constexpr double kCancelWidth = 60;
    // Example: on a 320-point-wide bar with the cancel button shown, the field is 320 - 16 - 60 =
    // 244 points wide from x 8, and the button takes the last 60 points.
    const double fieldWidth = size.width - 16 - (showsCancelButton() ? kCancelWidth : 0);
    field_->setFrame({8, 6, std::max(fieldWidth, 0.0), std::max(size.height - 12, 0.0)});
    // The button frame is set even while the button is hidden, so showing it needs only the layout
    // that setShowsCancelButton requests.
    cancel_->setFrame({size.width - kCancelWidth, 0, kCancelWidth, size.height});
}

}  // namespace ui
