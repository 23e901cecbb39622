#include "platform/render/PangoTextMeasurer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/render/TextLayout.h"

namespace render {
namespace {

// One pango layout per weight and thread, kept: every size is shaped alike, at one size.
TextLayout& layoutFor(const ui::Font& font) {
    thread_local std::array<std::optional<TextLayout>, 2> layouts;
    std::optional<TextLayout>& layout = layouts[font.bold ? 1 : 0];
    if (!layout) layout.emplace(font);
    layout->setPointSize(font.pointSize);
    return *layout;
}

}  // namespace

void PangoTextMeasurer::install() {
    auto measurer = std::make_shared<PangoTextMeasurer>();
    // The faces are loaded now, at start-up, on the thread that lays text out. Loading one starts
    // threads of pango's own, and a thread started while another thread opens a library waits until
    // it is open: the network thread opens libcurl while the launch lays out its first screen.
    for (const ui::Font& font : {ui::Font::systemFontOfSize(17), ui::Font::boldSystemFontOfSize(17)}) {
        measurer->lineHeight(font);
        measurer->advancesOfText(font, "a中");
    }
    ui::TextMeasurer::install(std::move(measurer));
}

std::vector<double> PangoTextMeasurer::advancesOfText(const ui::Font& font, std::string_view text) const {
    TextLayout& layout = layoutFor(font);
    layout.setText(text);
    return layout.advances();
}

double PangoTextMeasurer::widthOfText(const ui::Font& font, std::string_view text) const {
    TextLayout& layout = layoutFor(font);
    layout.setText(text);
    return layout.width();
}

double PangoTextMeasurer::lineHeight(const ui::Font& font) const {
    // The face's line height, in proportion to the size as every size is shaped alike: found once
    // per weight and thread rather than by laying out an empty line for every label.
    thread_local std::array<std::optional<double>, 2> perPoint;
    std::optional<double>& height = perPoint[font.bold ? 1 : 0];
    if (!height) {
        TextLayout& layout = layoutFor(font);
        layout.setPointSize(1);
        layout.setText({});
        height = layout.lineHeight();
    }
    return *height * std::max(0.0, font.pointSize);
}

}  // namespace render
