#include "platform/render/PangoTextMeasurer.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/render/TextLayout.h"

namespace render {
namespace {

// Layout keeps asking about the same few fonts: one pango layout per font and thread, kept. Fonts
// shrunk to fit come in any size, so the set is dropped when it grows past a screenful of them.
TextLayout& layoutFor(const ui::Font& font) {
    constexpr std::size_t kMaxFonts = 64;
    thread_local std::map<std::pair<double, bool>, TextLayout> layouts;
    const std::pair key{font.pointSize, font.bold};
    auto found = layouts.find(key);
    if (found != layouts.end()) return found->second;
    if (layouts.size() >= kMaxFonts) layouts.clear();
    return layouts.try_emplace(key, font).first->second;
}

}  // namespace

void PangoTextMeasurer::install() { ui::TextMeasurer::install(std::make_shared<PangoTextMeasurer>()); }

std::vector<double> PangoTextMeasurer::advancesOfText(const ui::Font& font, std::string_view text) const {
    TextLayout& layout = layoutFor(font);
    layout.setText(text);
    return layout.advances();
}

double PangoTextMeasurer::lineHeight(const ui::Font& font) const {
    TextLayout& layout = layoutFor(font);
    layout.setText({});
    return layout.lineHeight();
}

}  // namespace render
