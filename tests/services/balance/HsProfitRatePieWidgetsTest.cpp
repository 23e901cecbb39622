/*
 * Tests the ring gauge that draws its progress as an arc band and counts an amount up in its
 * centre label. Each drawing is recorded as a list of operations, and the tests compare their
 * kinds, numbers and colours. Animations run on the manual clock. Layout sizes scale by the screen
 * width over 320, which the app reads only once, so the small-screen test runs in a process of its
 * own.
 */
#include "services/balance/HsProfitRatePieWidgets.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "common/util/GColor.h"
#include "platform/ui/PropertyAnimation.h"
#include "platform/ui/Screen.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Kind = ui::DrawingContext::Kind;
constexpr double kPi = std::numbers::pi;

class GaugeTest : public ::testing::Test {
protected:
    // Every test starts on a 375-wide screen, so sizes scale by 375 / 320.
    void SetUp() override { ui::Screen::mainScreen().setSize({375, 667}); }

    static std::shared_ptr<HsProfitRatePieWidgets> gauge(ui::Rect frame = {0, 0, 200, 200}) {
        return HsProfitRatePieWidgets::create(frame);
    }
    static std::string amount(const HsProfitRatePieWidgets& gauge) { return gauge.textLabel()->text(); }
};

// Compares two lists of numbers element by element within 1e-9, stopping first if their sizes
// differ.
void expectNumbers(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "number " << i;
}

}  // namespace

TEST_F(GaugeTest, ProgressAndThicknessAreClampedToTheUnitRange) {
    auto pie = gauge();
    EXPECT_EQ(pie->progress(), 0);
    // The band's default thickness is 7% of the radius.
    EXPECT_EQ(pie->thicknessRatio(), 0.07);
    // Values below 0 are stored as 0 and values above 1 as 1, for both the progress and the
    // thickness.
    const std::pair<double, double> cases[] = {{-0.5, 0}, {1.7, 1}, {0.3, 0.3}, {1, 1}, {0, 0}};
    for (const auto& [given, stored] : cases) {
        pie->setProgress(given);
        EXPECT_EQ(pie->progress(), stored) << given;
        pie->setThicknessRatio(given);
        EXPECT_EQ(pie->thicknessRatio(), stored) << given;
    }
    const int before = pie->displayRequests();
    // Setting the progress asks for a redraw.
    pie->setProgress(0.5);
    EXPECT_GT(pie->displayRequests(), before);
}

TEST_F(GaugeTest, AQuarterFillsFromTwelveToNineOClockInTheDefaultColour) {
    auto pie = gauge();
    pie->setProgress(0.25);
    const auto drawing = pie->recordDrawing();
    const auto& ops = drawing.operations();
    ASSERT_FALSE(ops.empty());
    // The whole drawing sits between a save and a restore of the drawing state.
    EXPECT_EQ(ops.front().kind, Kind::SaveState);
    EXPECT_EQ(ops.back().kind, Kind::RestoreState);

    // Out along the outer edge counter-clockwise, back along the inner edge (thickness 7%).
    const auto arcs = drawing.operationsOfKind(Kind::AddArc);
    ASSERT_EQ(arcs.size(), 2u);
    // Arc numbers are centre x, centre y, radius, start angle, end angle and the direction flag.
    // The outer arc at radius 100 runs from −π/2 to −π, a quarter turn. The inner arc at 100 × (1
    // − 0.07) = 93 runs back.
    expectNumbers(arcs[0].numbers, {100, 100, 100, -kPi / 2, -kPi, 0});
    expectNumbers(arcs[1].numbers, {100, 100, 93, -kPi, -kPi / 2, 1});
    // The band is clipped and the gradient drawn inside it, with no fill.
    EXPECT_EQ(drawing.operationsOfKind(Kind::ClipToPath).size(), 1u);
    const auto gradients = drawing.operationsOfKind(Kind::DrawLinearGradient);
    ASSERT_EQ(gradients.size(), 1u);
    const ui::Color red = GColor::colorWithHexString("fe482e");
    // Both gradient stops use the default colour, so the band looks solid.
    EXPECT_EQ(gradients[0].colors, (std::vector<ui::Color>{red, red}));
    // Across the square, scaled by the screen's width over 320.
    expectNumbers(gradients[0].numbers, {0, 0, 200 * 375.0 / 320, 0, 0, 1});
    EXPECT_TRUE(drawing.operationsOfKind(Kind::FillPath).empty());
}

TEST_F(GaugeTest, EmptyAndFullRingsAndTheGradientOfOblongGauges) {
    struct Case {
        ui::Rect frame;
        double progress;
        double endAngle;
        std::vector<double> gradient;
    };
    const double s = 375.0 / 320;
    // Progress p ends the arc at −π/2 − 2πp: 0 gives −π/2, 1 gives −2.5π and 0.5 gives −1.5π. On
    // an oblong frame the gradient is 200 × s long and shifts by (300 − 200) / 2 × s along the
    // longer side.
    const Case cases[] = {
        {{0, 0, 200, 200}, 0, -kPi / 2, {0, 0, 200 * s, 0, 0, 1}},
        {{0, 0, 200, 200}, 1, -2.5 * kPi, {0, 0, 200 * s, 0, 0, 1}},
        // Wider than high: the gradient starts right of the left edge; higher than wide: lower down.
        {{0, 0, 300, 200}, 0.5, -1.5 * kPi, {100 * s / 2, 0, 100 * s / 2 + 200 * s, 0, 0, 1}},
        {{0, 0, 200, 300}, 0.5, -1.5 * kPi, {0, 50 * s, 200 * s, 50 * s, 0, 1}},
    };
    for (const auto& c : cases) {
        auto pie = gauge(c.frame);
        pie->setProgress(c.progress);
        const auto drawing = pie->recordDrawing();
        const auto arcs = drawing.operationsOfKind(Kind::AddArc);
        ASSERT_EQ(arcs.size(), 2u);
        EXPECT_NEAR(arcs[0].numbers[3], -kPi / 2, 1e-9);
        EXPECT_NEAR(arcs[0].numbers[4], c.endAngle, 1e-9);
        expectNumbers(drawing.operationsOfKind(Kind::DrawLinearGradient).at(0).numbers, c.gradient);
    }
}

TEST_F(GaugeTest, AFillColourWinsOverTheGradientAndTheBackgroundsAreFilledFirst) {
    auto pie = gauge();
    const ui::Color fill{0, 0, 1, 1}, inner{0, 1, 0, 1}, track{1, 1, 0, 1};
    // A fill colour replaces both the gradient and the clip.
    pie->setProgressFillColor(fill);
    pie->setInnerBackgroundColor(inner);
    pie->setOuterBackgroundColor(track);
    pie->setProgress(0.5);
    const auto drawing = pie->recordDrawing();
    EXPECT_TRUE(drawing.operationsOfKind(Kind::DrawLinearGradient).empty());
    EXPECT_TRUE(drawing.operationsOfKind(Kind::ClipToPath).empty());
    const auto colours = drawing.operationsOfKind(Kind::SetFillColor);
    // The three fill colours come in order: the inner disc, the track, then the progress band.
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0].colors[0], inner);
    EXPECT_EQ(colours[1].colors[0], track);
    EXPECT_EQ(colours[2].colors[0], fill);
    EXPECT_EQ(drawing.operationsOfKind(Kind::FillPath).size(), 3u);
    // The disc inside the ring, then the track between the two radii.
    const auto arcs = drawing.operationsOfKind(Kind::AddArc);
    // Five arcs in all: the disc, the track's two edges, and the progress band's two.
    ASSERT_EQ(arcs.size(), 5u);
    EXPECT_EQ(arcs[0].numbers[2], 93);
    EXPECT_EQ(arcs[1].numbers[2], 100);
    EXPECT_EQ(arcs[2].numbers[2], 93);
}

TEST_F(GaugeTest, TheLabelsSitOnAFourPointSevenInchScreenWithThePlaceholder) {
    auto pie = gauge({0, 0, 234, 234});
    // The description label is the first of the two subviews.
    ASSERT_EQ(pie->subviews().size(), 2u);
    EXPECT_EQ(pie->subviews()[0], pie->descLabel());
    EXPECT_EQ(pie->viewWithTag(HsProfitRatePieWidgets::kDescLabelTag), pie->descLabel());
    EXPECT_EQ(pie->viewWithTag(HsProfitRatePieWidgets::kTextLabelTag), pie->textLabel());

    // The text label is 191 points scaled by 375 / 320 on each side.
    const double side = 375.0 * 191 / 320;
    const ui::Rect text = pie->textLabel()->frame();
    EXPECT_DOUBLE_EQ(text.width(), side);
    EXPECT_DOUBLE_EQ(text.height(), side);
    // Horizontally it is centred on the 234 frame, at 117. The text sits 5 points above the
    // middle, and the description label 45 below it.
    EXPECT_DOUBLE_EQ(text.center().x, 117);
    EXPECT_DOUBLE_EQ(text.center().y, 112);
    EXPECT_EQ(pie->descLabel()->frame().size, (ui::Size{100, 50}));
    EXPECT_DOUBLE_EQ(pie->descLabel()->center().x, 117);
    EXPECT_DOUBLE_EQ(pie->descLabel()->center().y, 162);
    EXPECT_EQ(pie->descLabel()->text(), "话费余额");

    // The placeholder shows until a count-up runs.
    EXPECT_EQ(amount(*pie), "--.--栗栗币");
    const auto& runs = pie->textLabel()->attributedText();
    ASSERT_EQ(runs.size(), 2u);
    // The number and the suffix are separate runs, at 41 and 11 points on this screen.
    EXPECT_EQ(runs[0].font->pointSize, 41);
    EXPECT_EQ(runs[0].font->name, "Helvetica-LightOblique");
    EXPECT_EQ(runs[1].text, "栗栗币");
    EXPECT_EQ(runs[1].font->pointSize, 11);
}

// The app asks the screen's size once: a process of its own, whose first question is asked on the
// smaller screen.
TEST_F(GaugeTest, OnAFourInchScreenTheAmountIsSmallerAndHigher) {
    testsupport::inFreshProcess([] {
        // The small screen is set before anything in the fresh process asks for the screen size.
        ui::Screen::mainScreen().setSize({320, 568});
        auto pie = gauge({0, 0, 200, 200});
        // Width 320 gives a scale of 1, so the label is 191 wide.
        EXPECT_DOUBLE_EQ(pie->textLabel()->frame().width(), 191);
        // On this screen the label sits left of and above the 200 square's centre, at 90 and 85
        // against 100.
        EXPECT_DOUBLE_EQ(pie->textLabel()->center().x, 90);
        EXPECT_DOUBLE_EQ(pie->textLabel()->center().y, 85);
        EXPECT_DOUBLE_EQ(pie->descLabel()->center().y, 115);
        EXPECT_EQ(pie->textLabel()->attributedText().at(0).font->pointSize, 26);
        pie->animationButtonClicked(3);
        // Here a count-up keeps the 26-point font, whereas the larger screen changes its size (see
        // the count-up test).
        EXPECT_EQ(pie->textLabel()->attributedText().at(0).font->pointSize, 26);
    });
}

TEST_F(GaugeTest, TheCountUpEasesToTheAmountInThreeSeconds) {
    // Frames come 60 a second; each time falls between two frames. Expected values from the easing
    // curve (0.12, 1.0), (0.11, 0.94) at the frame before.
    struct Frame {
        double at;
        const char* big;
        const char* small;
    };
    const Frame frames[] = {
        {0, "0.00", "0.00"},          {0.105, "346.80", "3.39"},   {0.505, "1022.74", "9.99"},
        {1.505, "1230.28", "12.01"}, {2.505, "1266.21", "12.37"}, {3.1, "1280.00", "12.50"},
    };
    auto big = gauge();
    auto small = gauge();
    // Two gauges count up at once on the same clock.
    big->animationButtonClicked(1280);
    // Numeric text counts as its number.
    small->animationButtonClicked("12.5");
    double now = 0;
    for (const auto& frame : frames) {
        testsupport::manualClock().advance(frame.at - now);
        now = frame.at;
        // Both reach their exact amount after three seconds, shown with two decimals.
        EXPECT_EQ(amount(*big), std::string(frame.big) + "栗栗币") << frame.at;
        EXPECT_EQ(amount(*small), std::string(frame.small) + "栗栗币") << frame.at;
    }
    // After the count-up the number's font is 38 points rather than the 41 it had before.
    EXPECT_EQ(big->textLabel()->attributedText().at(0).font->pointSize, 38);
    // The animation is removed once it has finished.
    EXPECT_EQ(ui::PropertyAnimation::animationForKey(*big->textLabel(), HsProfitRatePieWidgets::kCountUpKey), nullptr);
}

TEST_F(GaugeTest, ASecondCountUpReplacesTheFirst) {
    auto pie = gauge();
    pie->animationButtonClicked(1280);
    testsupport::manualClock().advance(1.0);
    // A second count-up starts again from 0, not from the current value.
    pie->animationButtonClicked(20);
    EXPECT_EQ(amount(*pie), "0.00栗栗币");
    testsupport::manualClock().advance(3.1);
    EXPECT_EQ(amount(*pie), "20.00栗栗币");
}

TEST_F(GaugeTest, AmountsThatAreNoNumbers) {
    struct Case {
        core::Value amount;
        const char* shown;
    };
    const Case cases[] = {
        // Text that is no number reads as 0, as the platform reads it.
        {"abc", "0.00栗栗币"},
        {core::Value(), "0.00栗栗币"},
        {0, "0.00栗栗币"},
        {"-3.5", "-3.50栗栗币"},
        // Nothing a 32-bit float can hold: the placeholder stays.
        {1e39, "--.--栗栗币"},
        {"nan", "--.--栗栗币"},
        {"inf", "--.--栗栗币"},
    };
    for (const auto& c : cases) {
        // A fresh gauge for each case, so each case starts from the placeholder.
        auto pie = gauge();
        pie->animationButtonClicked(c.amount);
        testsupport::manualClock().advance(3.1);
        EXPECT_EQ(amount(*pie), c.shown) << c.amount.dump();
    }
}
