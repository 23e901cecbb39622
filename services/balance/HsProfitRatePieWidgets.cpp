/*
 * Draws the balance ring and counts up the amount in its centre. The constructor copies the shared
 * Appearance into the instance, and awakeFromNib then builds the two labels. Each setter stores
 * its value and asks for a redraw, so drawRect paints from the current members. The count-up runs
 * through one static animatable property whose applier rebuilds the label's attributed text from
 * each animated value, using the same amountText and numberPointSize as the placeholder.
 */
#include "services/balance/HsProfitRatePieWidgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "common/ui/UtilityFunc.h"
#include "common/util/GColor.h"
#include "platform/ui/Screen.h"
#include "services/balance/Float32Value.h"

namespace {

constexpr const char* kAmountFont = "Helvetica-LightOblique";
constexpr const char* kTextColor = "FF4F38";
constexpr const char* kGradientColor = "fe482e";

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }

// std::clamp returns NaN unchanged because every comparison with it is false, so NaN maps to 0
// first; 1.5 becomes 1 and -0.2 becomes 0.
double clampedToUnit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

HsProfitRatePieWidgets::Appearance& HsProfitRatePieWidgets::appearance() {
    // Built once on first use; changes made through the returned reference reach only gauges
    // constructed afterwards, because the constructor copies the values.
    static Appearance defaults = [] {
        Appearance look;
        look.progressTopGradientColor = GColor::colorWithHexString(kGradientColor);
        look.progressBottomGradientColor = GColor::colorWithHexString(kGradientColor);
        return look;
    }();
    return defaults;
}

std::shared_ptr<HsProfitRatePieWidgets> HsProfitRatePieWidgets::create(ui::Rect frame) {
    auto gauge = std::make_shared<HsProfitRatePieWidgets>(frame);
    // A gauge made with the constructor alone has no labels, and animationButtonClicked then does
    // nothing because textLabel_ is null.
    gauge->awakeFromNib();
    return gauge;
}

HsProfitRatePieWidgets::HsProfitRatePieWidgets(ui::Rect frame) : ui::View(frame) {
    const Appearance& look = appearance();
    setBackgroundColor(look.backgroundColor);
    // Only the thickness is clamped; the colours are copied as they are.
    thicknessRatio_ = clampedToUnit(look.thicknessRatio);
    innerBackgroundColor_ = look.innerBackgroundColor;
    outerBackgroundColor_ = look.outerBackgroundColor;
    progressFillColor_ = look.progressFillColor;
    progressTopGradientColor_ = look.progressTopGradientColor;
    progressBottomGradientColor_ = look.progressBottomGradientColor;
}

void HsProfitRatePieWidgets::awakeFromNib() {
    const bool fourInch = UtilityFunc::is4InchScreen();
    const ui::Color textColor = GColor::colorWithHexString(kTextColor);

    // The label square scales with the screen width against a 320-point base: on a 375-point
    // screen it is 375 * 191 / 320 ≈ 223.8 points.
    const double side = screenWidth() * 191 / 320;
    // Shifts from the view's centre: 4-inch screens move the label left 10 and up 15, 4.7-inch
    // screens up 5, and all others right 10 and up 5.
    ui::Point offset{10, -5};
    if (fourInch) offset = {-10, -15};
    else if (UtilityFunc::is47InchScreen()) offset = {0, -5};
    const ui::Point middle = bounds().center();
    textLabel_ = std::make_shared<ui::Label>(
        ui::Rect{middle.x - side / 2 + offset.x, middle.y - side / 2 + offset.y, side, side});
    textLabel_->tag = kTextLabelTag;
    textLabel_->setTextColor(textColor);
    textLabel_->textAlignment = ui::TextAlignment::Center;
    textLabel_->setAttributedText(amountText(kPlaceholder, numberPointSize(true)));

    descLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 50});
    descLabel_->tag = kDescLabelTag;
    descLabel_->setText(kCaption);
    descLabel_->setFont(ui::Font::fontWithName("Helvetica", 15));
    descLabel_->setTextColor(textColor);
    descLabel_->textAlignment = ui::TextAlignment::Center;
    // The caption centres under the amount label's centre, 30 points lower on 4-inch screens and
    // 50 elsewhere, so it follows the offset chosen above.
    const ui::Point amountCentre = textLabel_->center();
    descLabel_->setCenter({amountCentre.x, amountCentre.y + (fourInch ? 30 : 50)});

    addSubview(descLabel_);
    // Added after the caption, the amount label draws above it wherever the two overlap.
    addSubview(textLabel_);
}

void HsProfitRatePieWidgets::setProgress(double progress) {
    progress_ = clampedToUnit(progress);
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setThicknessRatio(double ratio) {
    thicknessRatio_ = clampedToUnit(ratio);
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setInnerBackgroundColor(std::optional<ui::Color> color) {
    innerBackgroundColor_ = color;
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setOuterBackgroundColor(std::optional<ui::Color> color) {
    outerBackgroundColor_ = color;
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setProgressFillColor(std::optional<ui::Color> color) {
    progressFillColor_ = color;
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setProgressTopGradientColor(std::optional<ui::Color> color) {
    progressTopGradientColor_ = color;
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::setProgressBottomGradientColor(std::optional<ui::Color> color) {
    progressBottomGradientColor_ = color;
    setNeedsDisplay();
}

void HsProfitRatePieWidgets::drawRect(ui::DrawingContext& context, ui::Rect rect) {
    const double w = rect.width(), h = rect.height();
    // The ring fits the shorter side; in a 200-point square with ratio 0.07, outer is 100 and
    // inner 93, so the track is 7 points wide.
    const double side = std::min(w, h);
    const double outer = side / 2;
    const double inner = outer - outer * thicknessRatio_;
    const ui::Point centre{w / 2, h / 2};
    const double top = radians(-90);

    // The state is restored at the end so the gradient's clip does not outlive this draw.
    context.saveState();
    if (innerBackgroundColor_) {
        context.setFillColor(*innerBackgroundColor_);
        context.beginPath();
        context.addArc(centre, inner, 0, 2 * std::numbers::pi, true);
        context.fillPath();
    }
    if (outerBackgroundColor_) {
        // Two circles in opposite directions: the track between them is filled, the disc is not.
        context.setFillColor(*outerBackgroundColor_);
        context.beginPath();
        context.addArc(centre, outer, 0, 2 * std::numbers::pi, true);
        context.addArc(centre, inner, 2 * std::numbers::pi, 0, false);
        context.closePath();
        context.fillPath();
    }

    // Out along the outer edge from 12 o'clock, back along the inner edge.
    const double end = radians(progress_ * -360 - 90);
    context.beginPath();
    context.addArc(centre, outer, top, end, false);
    context.addArc(centre, inner, end, top, true);
    context.closePath();
    // The sector path is built once for both branches; with no fill colour and only one gradient
    // colour, nothing is drawn for it.
    if (progressFillColor_) {
        context.setFillColor(*progressFillColor_);
        context.fillPath();
    } else if (progressTopGradientColor_ && progressBottomGradientColor_) {
        // The gradient runs horizontally across the ring's square, its start and length scaled by
        // screen width over 320; a 300×200 rect on a 320-point screen gets x0 = 50 and spans 50 to
        // 250.
        const double scale = screenWidth() / 320;
        double x0 = 0, y = 0;
        if (w > h) x0 = (w - h) * scale / 2;
        else y = (h - w) / 2 * scale;
        // Clipping to the sector keeps the gradient inside it; restoreState removes the clip.
        context.clipToPath();
        context.drawLinearGradient({*progressTopGradientColor_, *progressBottomGradientColor_}, {0, 1}, {x0, y},
                                   {x0 + side * scale, y});
    }
    context.restoreState();
}

std::vector<ui::TextRun> HsProfitRatePieWidgets::amountText(const std::string& number, double numberPointSize) {
    return {
        {number, ui::Font::fontWithName(kAmountFont, numberPointSize), std::nullopt},
        {kUnit, ui::Font::fontWithName(kAmountFont, kUnitPointSize), std::nullopt},
    };
}

double HsProfitRatePieWidgets::numberPointSize(bool placeholder) {
    // 4-inch screens use 26 points for both the placeholder and counted amounts; other screens use
    // 41 and 38.
    if (UtilityFunc::is4InchScreen()) return 26;
    return placeholder ? 41 : 38;
}

const ui::AnimatableProperty& HsProfitRatePieWidgets::animationProperty() {
    // The applier ignores any target that is not a label; each frame passes through a 32-bit
    // float, so 12.345678 shows as "12.35".
    static const ui::AnimatableProperty property{
        "com.vorndal.selfservice.balance.amount",
        [](ui::View& target, double value) {
            auto* label = dynamic_cast<ui::Label*>(&target);
            if (!label) return;
            label->setAttributedText(amountText(twoDecimals(static_cast<float>(value)), numberPointSize(false)));
        },
    };
    return property;
}

void HsProfitRatePieWidgets::animationButtonClicked(const core::Value& amount) {
    const auto target = float32Value(amount);
    // Without the amount label, awakeFromNib has not run and there is nothing to animate.
    if (!target || !textLabel_) return;
    auto countUp = ui::PropertyAnimation::create(animationProperty());
    // Always counts from 0, whatever the label shows now.
    countUp->fromValue = 0;
    countUp->toValue = *target;
    countUp->duration = kCountUpSeconds;
    countUp->timing = {0.12, 1.0, 0.11, 0.94};
    ui::PropertyAnimation::add(textLabel_, kCountUpKey, countUp);
}
