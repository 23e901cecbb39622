/*
 * Keeps one title button per section in buttons_ and stacks them in layoutSubviews; setTitles
 * replaces the whole set and asks for a new layout.
 */
#include "platform/device/SectionIndexView.h"

#include <algorithm>

namespace device {
namespace {
constexpr double kLetterHeight = 16;
}

void SectionIndexView::setTitles(const std::vector<std::string>& titles) {
    // The old buttons leave the view before the new set is made, so titles never pile up.
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->setTitleColor(ui::Color::rgb255(0, 122, 255), ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(11));
        const int section = static_cast<int>(i);
        button->addTarget(
            [this, section](ui::Control&) {
                if (onSelectSection) onSelectSection(section);
            },
            ui::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

void SectionIndexView::layoutSubviews() {
    View::layoutSubviews();
    if (buttons_.empty()) return;
    // Each row is at most 16 points: 26 titles in 400 points get about 15.4 each and fill the
    // column.
    const double height = std::min(kLetterHeight, bounds().height() / static_cast<double>(buttons_.size()));
    // Rows that fit are centred: 10 rows of 16 points in 400 points start at y 120.
    double y = (bounds().height() - height * static_cast<double>(buttons_.size())) / 2;
    for (const auto& button : buttons_) {
        button->setFrame({0, y, bounds().width(), height});
        y += height;
    }
}

}  // namespace device
