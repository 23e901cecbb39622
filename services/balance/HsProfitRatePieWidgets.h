#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/PropertyAnimation.h"
#include "platform/ui/View.h"

// The balance screen's ring gauge: a ring filled by its progress, drawn afresh on each redraw, with the
// virtual-currency amount in the middle and the caption "话费余额" under it. The amount shows a
// placeholder until a count-up starts and keeps the last counted value afterwards. Main thread only.
class HsProfitRatePieWidgets : public ui::View {
public:
    static constexpr int kDescLabelTag = 7;
    static constexpr int kTextLabelTag = 5;
    static constexpr const char* kCaption = "话费余额";
    // The virtual currency's unit, after every amount.
    static constexpr const char* kUnit = "栗栗币";
    static constexpr const char* kPlaceholder = "--.--";
    static constexpr const char* kCountUpKey = "numberLabelAnimation";
    static constexpr double kCountUpSeconds = 3.0;
    static constexpr double kUnitPointSize = 11;

    // Defaults every gauge starts from, made once when the class is first used.
    struct Appearance {
        double thicknessRatio = 0.07;
        ui::Color backgroundColor = ui::Color::clearColor();
        std::optional<ui::Color> innerBackgroundColor;
        std::optional<ui::Color> outerBackgroundColor;
        std::optional<ui::Color> progressFillColor;
        std::optional<ui::Color> progressTopGradientColor;
        std::optional<ui::Color> progressBottomGradientColor;
    };
    static Appearance& appearance();

    // A gauge as its layout file makes it: the class defaults applied, then awakeFromNib.
    static std::shared_ptr<HsProfitRatePieWidgets> create(ui::Rect frame);
    explicit HsProfitRatePieWidgets(ui::Rect frame);
    // Adds the caption and the amount label (with its placeholder), placed for this screen size.
    void awakeFromNib();

    // Each setter stores, clamps where said, and asks for a redraw.
    double progress() const { return progress_; }
    // Clamped to 0...1.
    void setProgress(double progress);
    double thicknessRatio() const { return thicknessRatio_; }
    // Clamped to 0...1.
    void setThicknessRatio(double ratio);
    std::optional<ui::Color> innerBackgroundColor() const { return innerBackgroundColor_; }
    void setInnerBackgroundColor(std::optional<ui::Color> color);
    std::optional<ui::Color> outerBackgroundColor() const { return outerBackgroundColor_; }
    void setOuterBackgroundColor(std::optional<ui::Color> color);
    // When set it wins over the gradient.
    std::optional<ui::Color> progressFillColor() const { return progressFillColor_; }
    void setProgressFillColor(std::optional<ui::Color> color);
    std::optional<ui::Color> progressTopGradientColor() const { return progressTopGradientColor_; }
    void setProgressTopGradientColor(std::optional<ui::Color> color);
    std::optional<ui::Color> progressBottomGradientColor() const { return progressBottomGradientColor_; }
    void setProgressBottomGradientColor(std::optional<ui::Color> color);

    std::shared_ptr<ui::Label> descLabel() const { return descLabel_; }
    std::shared_ptr<ui::Label> textLabel() const { return textLabel_; }

    // The ring: the disc and track when coloured, then the progress sector from 12 o'clock
    // counter-clockwise, filled with the fill colour or the gradient.
    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;

    // Counts the amount label up from 0 to the amount (a number or numeric text, read as a 32-bit
    // float) over 3 s, replacing a count-up under way. An amount that is no finite 32-bit number
    // starts nothing.
    void animationButtonClicked(const core::Value& amount);
    // The count-up's property: writes "%.2f" of the value (as a 32-bit float) and the unit to the label.
    static const ui::AnimatableProperty& animationProperty();
    // The amount text: the number in `numberPointSize`, then the unit in 11 pt.
    static std::vector<ui::TextRun> amountText(const std::string& number, double numberPointSize);
    // The number's size on this screen: the placeholder's, or a counted amount's.
    static double numberPointSize(bool placeholder);

private:
    double progress_ = 0;
    double thicknessRatio_ = 0;
    std::optional<ui::Color> innerBackgroundColor_;
    std::optional<ui::Color> outerBackgroundColor_;
    std::optional<ui::Color> progressFillColor_;
    std::optional<ui::Color> progressTopGradientColor_;
    std::optional<ui::Color> progressBottomGradientColor_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::Label> textLabel_;
};
