#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    // The keyboard's search key.
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

// A search field over a background, with a cancel button shown on request. Its parts are reachable
// (the field, the background view, the cancel button) so an app can restyle them.
class SearchBar : public View {
public:
    explicit SearchBar(Rect frame = {});

    std::string text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    std::string placeholder() const { return field_->placeholder; }
    void setPlaceholder(const std::string& placeholder) { field_->placeholder = placeholder; }
    bool translucent = true;
    SearchBarStyle searchBarStyle = SearchBarStyle::Default;
    std::shared_ptr<Image> backgroundImage() const { return background_ ? background_->image() : nullptr; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    bool showsCancelButton() const { return !cancel_->isHidden(); }
    void setShowsCancelButton(bool shows);
    std::weak_ptr<SearchBarDelegate> delegate;

    // The parts. The background view is nothing once it was taken off the bar.
    const std::shared_ptr<TextField>& searchField();
    std::shared_ptr<ImageView> backgroundView();
    const std::shared_ptr<Button>& cancelButton();
    // The field's clear button pictures per state.
    void setClearButtonImage(std::shared_ptr<Image> image, unsigned state) { clearImages_[state] = std::move(image); }
    std::shared_ptr<Image> clearButtonImage(unsigned state) const;

    bool isEditing() const { return field_->isEditing(); }
    bool becomeFirstResponder() override { return searchField()->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }

    void layoutSubviews() override;

private:
    class FieldEvents;
    // The parts join the bar once it is owned by a shared pointer (not from within a constructor).
    void attachParts();

    std::shared_ptr<ImageView> background_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldEvents> fieldEvents_;
    std::map<unsigned, std::shared_ptr<Image>> clearImages_;
    bool partsAttached_ = false;
};

}  // namespace ui
