/*
 * Records which buttons an amount grid adds to a view. expect notes the view and its current
 * subview count. collect later takes each Button at or after that index. buttons and resolve read
 * them back through weak references, so buttons already destroyed drop out of the result.
 */
#include "sdk/channels/GridButtons.h"

#include <algorithm>

void GridButtons::expect(const std::shared_ptr<ui::View>& view) {
    view_ = view;
    // A null view leaves no start index, so the next collect does nothing.
    start_ = view ? std::optional(view->subviews().size()) : std::nullopt;
}

void GridButtons::collect() {
    const auto view = view_.lock();
    if (!start_ || !view) return;
    const auto& subviews = view->subviews();
    // The frame label comes first, then one button per card.
    for (std::size_t i = *start_; i < subviews.size(); ++i) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(subviews[i])) buttons_.push_back(button);
    }
    // Clearing the start makes any further collect a no-op until expect is called again.
    start_.reset();
}

std::vector<std::shared_ptr<ui::Button>> GridButtons::buttons() const {
    std::vector<std::shared_ptr<ui::Button>> alive;
    for (const auto& weak : buttons_) {
        if (auto button = weak.lock()) alive.push_back(button);
    }
    return alive;
}

std::shared_ptr<ui::Button> GridButtons::resolve(const std::shared_ptr<ui::View>& chosen) {
    collect();
    if (!chosen) return nullptr;
    const auto all = buttons();
    const auto same = std::find(all.begin(), all.end(), chosen);
    if (same != all.end()) return *same;
    const auto tagged = std::find_if(all.begin(), all.end(), [&](const auto& button) { return button->tag == chosen->tag; });
    return tagged == all.end() ? nullptr : *tagged;
}
