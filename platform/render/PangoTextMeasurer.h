#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/TextMeasurer.h"

namespace render {

// The toolkit's text measured as TextPainter draws it (see TextLayout). Every program that lays
// out views installs it at start-up: the app, the tools and the tests' main.
class PangoTextMeasurer : public ui::TextMeasurer {
public:
    // Makes this the measurer every ui::Font uses, its faces loaded.
    static void install();

    std::vector<double> advancesOfText(const ui::Font& font, std::string_view text) const override;
    double widthOfText(const ui::Font& font, std::string_view text) const override;
    double lineHeight(const ui::Font& font) const override;
};

}  // namespace render
