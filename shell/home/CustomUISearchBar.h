#pragma once

#include <optional>
#include <string>

#include "platform/ui/SearchBar.h"

// The app's restyled search field: a picture behind the field, light text and placeholder, a
// search glyph on its left and the app's clear button; no bar background.
class CustomUISearchBar : public ui::SearchBar {
public:
    explicit CustomUISearchBar(ui::Rect frame = {}) : ui::SearchBar(frame) {}

    // Tints the bar, takes its background away and dresses the field: `bgImageName` stretched
    // behind it (10-point caps), no border, text and placeholder in `color`.
    void changeBarTextfieldWithColor(ui::Color color, const std::string& bgImageName);
    // Enables the cancel button with `color` for its title; with a picture name, that picture
    // becomes its background.
    void changeBarCancelButtonWithColor(ui::Color color, const std::optional<std::string>& bgImageName);
};
