#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineCap { Butt, Round, Square };

// What a view draws, recorded in order so that tests can read it and the renderer can replay it.
// Coordinates are the view's own (its bounds).
class DrawingContext {
public:
    enum class Kind {
        SaveState, RestoreState,
        SetFillColor, SetStrokeColor, SetLineWidth, SetLineCap, SetAlpha,
        TranslateBy, ScaleBy, RotateBy,
        BeginPath, MoveTo, AddLineTo, AddArc, AddCurveTo, AddRect, AddEllipseInRect, ClosePath,
        FillPath, StrokePath, ClipToPath,
        FillRect, StrokeRect, FillEllipseInRect, StrokeEllipseInRect,
        DrawLinearGradient, DrawText, DrawImage,
    };

    struct Operation {
        Kind kind;
        // Points, rectangles, radii, angles and widths, in the order the call took them.
        std::vector<double> numbers;
        std::vector<Color> colors;
        std::string text;
        Font font;
        TextAlignment alignment = TextAlignment::Left;
        std::shared_ptr<Image> image;
    };

    void saveState() { add(Kind::SaveState); }
    void restoreState() { add(Kind::RestoreState); }
    void setFillColor(Color c) { add(Kind::SetFillColor, {}, {c}); }
    void setStrokeColor(Color c) { add(Kind::SetStrokeColor, {}, {c}); }
    void setLineWidth(double w) { add(Kind::SetLineWidth, {w}); }
    void setLineCap(LineCap cap) { add(Kind::SetLineCap, {static_cast<double>(cap)}); }
    void setAlpha(double a) { add(Kind::SetAlpha, {a}); }
    void translateBy(double x, double y) { add(Kind::TranslateBy, {x, y}); }
    void scaleBy(double sx, double sy) { add(Kind::ScaleBy, {sx, sy}); }
    void rotateBy(double radians) { add(Kind::RotateBy, {radians}); }

    void beginPath() { add(Kind::BeginPath); }
    void moveTo(Point p) { add(Kind::MoveTo, {p.x, p.y}); }
    void addLineTo(Point p) { add(Kind::AddLineTo, {p.x, p.y}); }
    // Angles in radians from the positive x axis; `clockwise` as seen on screen (y down).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
        add(Kind::AddArc, {center.x, center.y, radius, startAngle, endAngle, clockwise ? 1.0 : 0.0});
    }
    void addCurveTo(Point c1, Point c2, Point end) { add(Kind::AddCurveTo, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}); }
    void addRect(const Rect& r) { add(Kind::AddRect, rect(r)); }
    void addEllipseInRect(const Rect& r) { add(Kind::AddEllipseInRect, rect(r)); }
    void closePath() { add(Kind::ClosePath); }
    void fillPath() { add(Kind::FillPath); }
    void strokePath() { add(Kind::StrokePath); }
    void clipToPath() { add(Kind::ClipToPath); }

    void fillRect(const Rect& r) { add(Kind::FillRect, rect(r)); }
    void strokeRect(const Rect& r) { add(Kind::StrokeRect, rect(r)); }
    void fillEllipseInRect(const Rect& r) { add(Kind::FillEllipseInRect, rect(r)); }
    void strokeEllipseInRect(const Rect& r) { add(Kind::StrokeEllipseInRect, rect(r)); }

    // A gradient along the line from `start` to `end`, one colour per location (0 to 1).
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                            Point end);
    // Text laid out in `r` (already wrapped into lines by the caller when it has several lines).
    void drawText(const std::string& text, const Rect& r, const Font& font, Color color,
                  TextAlignment alignment = TextAlignment::Left);
    // The image scaled into `r` (stretching only between its cap insets).
    void drawImage(const std::shared_ptr<Image>& image, const Rect& r);

    const std::vector<Operation>& operations() const { return operations_; }
    std::vector<Operation> operationsOfKind(Kind kind) const;
    void clear() { operations_.clear(); }

private:
    static std::vector<double> rect(const Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }
    void add(Kind kind, std::vector<double> numbers = {}, std::vector<Color> colors = {}) {
        operations_.push_back(Operation{kind, std::move(numbers), std::move(colors), {}, {}, TextAlignment::Left, {}});
    }

    std::vector<Operation> operations_;
};

}  // namespace ui
