#include "platform/render/PangoTextMeasurer.h"

#include <memory>

#include "platform/render/TextLayout.h"

namespace render {

void PangoTextMeasurer::install() { ui::TextMeasurer::install(std::make_shared<PangoTextMeasurer>()); }

std::vector<double> PangoTextMeasurer::advancesOfText(const ui::Font& font, std::string_view text) const {
    TextLayout layout(font);
    layout.setText(text);
    return layout.advances();
}

double PangoTextMeasurer::lineHeight(const ui::Font& font) const {
    TextLayout layout(font);
    layout.setText({});
    return layout.lineHeight();
}

}  // namespace render
