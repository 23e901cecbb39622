/*
 * Draws the navigation bar and lays out the top item's views on it. The bar keeps its items as
 * weak pointers and rebuilds the list of live items on each query, so topItem and backItem are the
 * last and second-last surviving items. setItems hooks each item's onChange to request a layout.
 * layoutSubviews places the back button or left items, the right items and the title, then removes
 * any subview it did not place this time. Look settings fall back from the bar's own values to the
 * shared appearance and then to built-in defaults.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/ui/Application.h"

namespace ui {

// One appearance shared by all bars, created on first use.
NavigationBarAppearance& NavigationBar::appearance() {
    static NavigationBarAppearance value;
    return value;
}

NavigationBar::NavigationBar() : View(Rect{0, 0, 320, height}) {
    backButton_ = Button::buttonWithType(ButtonType::System);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->textAlignment = TextAlignment::Center;
}

void NavigationBar::setItems(std::vector<std::weak_ptr<NavigationItem>> items) {
    // The old items' hooks are detached first, so an item no longer on this bar stops asking it
    // for layout.
    for (const auto& item : liveItems()) item->onChange = nullptr;
    items_ = std::move(items);
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& item : liveItems()) {
        // The hook holds the bar weakly, so an item does not keep the bar alive.
        item->onChange = [weak] {
            if (auto bar = weak.lock()) bar->setNeedsLayout();
        };
    }
    setNeedsLayout();
}

std::vector<std::shared_ptr<NavigationItem>> NavigationBar::liveItems() const {
    std::vector<std::shared_ptr<NavigationItem>> live;
    for (const auto& item : items_) {
        if (auto alive = item.lock()) live.push_back(std::move(alive));
    }
    return live;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    const auto live = liveItems();
    return live.empty() ? nullptr : live.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    const auto live = liveItems();
    return live.size() < 2 ? nullptr : live[live.size() - 2];
}

void NavigationBar::setBarItemTintColor(std::optional<Color> color) {
    ownTint_ = color;
    setNeedsLayout();
}

Color NavigationBar::effectiveBarTintColor() const {
    return barTintColor.value_or(appearance().barTintColor.value_or(Color{0.97, 0.97, 0.97, 1}));
}

std::shared_ptr<Image> NavigationBar::effectiveBackgroundImage() const {
    return backgroundImage ? backgroundImage : appearance().backgroundImage;
}

Color NavigationBar::effectiveTintColor() const {
    if (ownTint_) return *ownTint_;
    if (appearance().tintColor) return *appearance().tintColor;
    // The tint falls back from setBarItemTintColor's value to the appearance, then to the view's
    // own tint.
    return tintColor();
}

void NavigationBar::layoutSubviews() {
    // Does nothing while no shared_ptr owns the bar, because weak_from_this is then expired and
    // the back button's hook needs it.
    if (weak_from_this().expired()) return;
    setTintColor(effectiveTintColor());
    const auto top = topItem();
    const auto back = backItem();
    std::vector<std::shared_ptr<View>> shown;
    const auto place = [&](const std::shared_ptr<View>& v) {
        shown.push_back(v);
        // A view is added only when it is not already a subview, so a second layout does not add
        // it again.
        if (v->superview().get() != this) addSubview(v);
    };
    const auto dropOthers = [&] {
        // The views of items no longer on top leave the bar.
        for (auto& sub : std::vector<std::shared_ptr<View>>(subviews())) {
            if (std::find(shown.begin(), shown.end(), sub) == shown.end()) sub->removeFromSuperview();
        }
    };
    // With no live item, every subview leaves the bar.
    if (!top) return dropOthers();
    const Rect b = bounds();
    const double gap = 8;

    double left = gap;
    std::vector<std::shared_ptr<View>> leftViews;
    for (const auto& item : top->leftBarButtonItems()) leftViews.push_back(item->view());
    // The back button appears only when the top item has no left items, does not hide the back
    // button, and an item lies below it.
    if (leftViews.empty() && !top->hidesBackButton() && back) {
        // The title comes from the lower item's back item, else from that item's title, else it is
        // "Back".
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty()) title = "Back";
        backButton_->setTitle(title, ControlStateNormal);
        backButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
        backButton_->sizeToFit();
        std::weak_ptr<View> weak = weak_from_this();
        backButton_->addTarget(this, "back", [weak](Control&) {
            if (auto self = std::static_pointer_cast<NavigationBar>(weak.lock()); self && self->onBack) self->onBack();
        }, ControlEventTouchUpInside);
        leftViews.push_back(backButton_);
    }
    for (const auto& v : leftViews) {
        if (!v) continue;
        const Size s = v->frame().size;
        // Left views line up from the left edge, 8 points apart and vertically centred, keeping
        // their own sizes.
        v->setFrame({left, (b.height() - s.height) / 2, s.width, s.height});
        place(v);
        left += s.width + gap;
    }
    double right = b.width() - gap;
    for (const auto& item : top->rightBarButtonItems()) {
        auto v = item->view();
        if (!v) continue;
        const Size s = v->frame().size;
        // Right items are placed inward from the right edge in list order, so the first item is
        // rightmost.
        right -= s.width;
        v->setFrame({right, (b.height() - s.height) / 2, s.width, s.height});
        place(v);
        right -= gap;
    }
    // The title is centred on the bar, narrowed to stay clear of the items on either side.
    const double half = std::max(0.0, std::min(b.width() / 2 - left, right - b.width() / 2));
    if (auto tv = top->titleView()) {
        const Size s = tv->frame().size;
        // A title view keeps its own size and is centred on the bar without that narrowing.
        tv->setFrame({b.width() / 2 - s.width / 2, (b.height() - s.height) / 2, s.width, s.height});
        place(tv);
    } else {
        titleLabel_->setText(top->title());
        // The font and colour fall back from the bar to the appearance, then to bold 17 pt and
        // black.
        titleLabel_->setFont(titleFont.value_or(appearance().titleFont.value_or(Font::boldSystemFontOfSize(17))));
        titleLabel_->setTextColor(titleColor.value_or(appearance().titleColor.value_or(Color::blackColor())));
        titleLabel_->setFrame({b.width() / 2 - half, 0, 2 * half, b.height()});
        place(titleLabel_);
    }
    dropOthers();
}

void NavigationBar::drawRect(DrawingContext& context, Rect) {
    // The background reaches up by the status bar's height, above the bar's bounds; a background
    // image takes precedence over the tint fill.
    const double statusBar = Application::sharedApplication().statusBarFrame().height();
    const Rect area{0, -statusBar, bounds().width(), bounds().height() + statusBar};
    if (auto image = effectiveBackgroundImage()) {
        context.drawImage(image, area);
    } else {
        context.setFillColor(effectiveBarTintColor());
        context.fillRect(area);
    }
}

}  // namespace ui
