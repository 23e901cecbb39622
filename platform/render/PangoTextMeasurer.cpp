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

double PangoTextMeasurer::lineHeight(const ui::Font& font) const {
    TextLayout& layout = layoutFor(font);
    layout.setText({});
    return layout.lineHeight();
}

}  // namespace render
