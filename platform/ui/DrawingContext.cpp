/*
 * Records the drawing calls that carry text, an image or a variable count of numbers, and filters
 * the recording by kind. Each call appends one Operation to operations_, in call order.
 */
#include "platform/ui/DrawingContext.h"

namespace ui {

void DrawingContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                        Point start, Point end) {
    // Start and end coordinates come first, then every location, so a gradient with three stops
    // records seven numbers.
    std::vector<double> numbers{start.x, start.y, end.x, end.y};
    numbers.insert(numbers.end(), locations.begin(), locations.end());
    add(Kind::DrawLinearGradient, std::move(numbers), colors);
}

void DrawingContext::drawText(const std::string& text, const Rect& r, const Font& font, Color color,
                              TextAlignment alignment) {
    Operation op{Kind::DrawText, rect(r), {color}, text, font, alignment, {}};
    operations_.push_back(std::move(op));
}

void DrawingContext::drawImage(const std::shared_ptr<Image>& image, const Rect& r) {
    // A null image records nothing.
    if (!image) return;
    Operation op{Kind::DrawImage, rect(r), {}, {}, {}, TextAlignment::Left, image};
    operations_.push_back(std::move(op));
}

std::vector<DrawingContext::Operation> DrawingContext::operationsOfKind(Kind kind) const {
    std::vector<Operation> out;
    for (const auto& op : operations_) {
        if (op.kind == kind) out.push_back(op);
    }
    return out;
}

}  // namespace ui
