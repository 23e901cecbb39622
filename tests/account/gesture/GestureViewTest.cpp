/*
 * Exercises the nine-point pad on its own. GesturePad::build lays a GestureView and its buttons
 * onto the root view, and a Recorder delegate logs each question the view asks together with the
 * pattern. Tests feed touches in the pad's coordinates and check which points were entered and in
 * what order. They also check which delegate method the view's style routes a finished pattern to,
 * what the view draws while a finger is down, and how a PasswordButton draws itself plain and
 * entered. Patterns are strings of point indices 0 to 8, three to a row, so 0, 3, 6 is the left
 * column.
 */
#include "account/gesture/GestureView.h"

#include <gtest/gtest.h>

#include "account/gesture/GesturePad.h"
#include "account/gesture/PasswordButton.h"
#include "tests/account/gesture/GestureFixture.h"

using Kind = ui::DrawingContext::Kind;

namespace {

// Writes down every question the pad asks, and answers with what it was given.
class Recorder : public gestureViewDelegate {
public:
    // Each entry is "method:pattern", so tests can compare the full sequence of calls as plain
    // strings.
    std::vector<std::string> asked;
    // The answers start true. An empty optional is the delegate leaving that method alone, which
    // the style test relies on.
    std::optional<bool> verificationAnswer = true;
    std::optional<bool> resetAnswer = true;
    std::optional<bool> initializeAnswer = true;

    std::optional<bool> verification(const std::string& pattern) override { return note("verification", pattern, verificationAnswer); }
    std::optional<bool> resetPassword(const std::string& pattern) override { return note("resetPassword", pattern, resetAnswer); }
    std::optional<bool> initializePassword(const std::string& pattern) override {
        return note("initializePassword", pattern, initializeAnswer);
    }

private:
    std::optional<bool> note(const std::string& method, const std::string& pattern, std::optional<bool> answer) {
        asked.push_back(method + ":" + pattern);
        return answer;
    }
};

class GestureViewTest : public gesturetest::GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        // The pad is built in verification style with the recorder as its delegate, so a finished
        // drawing goes to verification unless a test changes the style.
        pad = GesturePad::build(*window->rootViewController()->view(), 160, GestureView::kStyleVerification, recorder);
    }

    // Points of the pad in the pad's coordinates.
    ui::Point centreOf(int index) const { return pad.buttonArray[index]->frame().center(); }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    GesturePad pad;
};

TEST_F(GestureViewTest, AFingerEntersThePointsItPassesOnceEachInOrder) {
    struct Case {
        const char* name;
        std::vector<ui::Point> path;  // in the pad's coordinates
        std::string pattern;
    };
    // Crossing straight from one point to another enters the points between them: 0 to 2 passes 1,
    // 5 to 3 passes 4 and 6 to 8 passes 7, which gives "012543678" from six stops. Returning to 4
    // adds nothing, so 4, 5, 4, 1 gives "451".
    const Case cases[] = {
        {"down the left column", {centreOf(0), centreOf(3), centreOf(6)}, "036"},
        {"up the left column", {centreOf(6), centreOf(3), centreOf(0)}, "630"},
        {"all nine, row by row", {centreOf(0), centreOf(2), centreOf(5), centreOf(3), centreOf(6), centreOf(8)}, "012543678"},
        {"back over an entered point", {centreOf(4), centreOf(5), centreOf(4), centreOf(1)}, "451"},
        {"through the gaps between the points", {{105, 0}, {105, 300}, {211, 300}, {211, 0}}, ""},
        {"a tap without a move", {centreOf(4)}, ""},
    };
    for (const auto& c : cases) {
        recorder->asked.clear();
        // The touch must be accepted on the first point, or none of the moves would reach the
        // view.
        ASSERT_TRUE(ui::Touches::touchDown(pad.gestureView, c.path.front())) << c.name;
        ui::Point at = c.path.front();
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            // Each leg is split into 20 moves, so the finger passes over every point on the way
            // instead of jumping to the end.
            for (int step = 1; step <= 20; ++step) {
                const double k = step / 20.0;
                ui::Touches::touchMove(pad.gestureView, {at.x + (c.path[i].x - at.x) * k, at.y + (c.path[i].y - at.y) * k});
            }
            at = c.path[i];
        }
        ui::Touches::touchUp(pad.gestureView, at);
        // An empty pattern asks the delegate nothing. success stays true throughout because
        // verification is the only method asked and it answers true.
        const std::vector<std::string> expected =
            c.pattern.empty() ? std::vector<std::string>{} : std::vector<std::string>{"verification:" + c.pattern};
        EXPECT_EQ(recorder->asked, expected) << c.name;
        EXPECT_TRUE(pad.gestureView->success()) << c.name;
    }
}

TEST_F(GestureViewTest, TheStyleSaysWhomThePatternGoesToAndTheLastAnswerIsKept) {
    struct Case {
        std::int64_t style;
        std::optional<bool> verificationAnswer, resetAnswer, initializeAnswer;
        std::vector<std::string> asked;
        bool success;
    };
    // The rows run in order against the same pad and recorder, so a row whose answer is empty
    // depends on what the rows above left behind; reordering them changes the expected success.
    // Initialization asks initializePassword and then verification for the same pattern, while the
    // other styles ask one method only.
    const Case cases[] = {
        {GestureView::kStyleVerification, false, true, true, {"verification:048"}, false},
        {GestureView::kStyleReset, true, false, true, {"resetPassword:048"}, false},
        {GestureView::kStyleInitialization, false, true, true, {"initializePassword:048", "verification:048"}, false},
        {GestureView::kStyleInitialization, std::nullopt, true, false, {"initializePassword:048", "verification:048"}, false},
        // A method the delegate leaves alone keeps the earlier answer.
        {GestureView::kStyleReset, true, std::nullopt, true, {"resetPassword:048"}, true},
    };
    for (const auto& c : cases) {
        recorder->asked.clear();
        recorder->verificationAnswer = c.verificationAnswer;
        recorder->resetAnswer = c.resetAnswer;
        recorder->initializeAnswer = c.initializeAnswer;
        pad.gestureView->setStyle(c.style);
        draw(pad.gestureView, "048");
        EXPECT_EQ(recorder->asked, c.asked) << c.style;
        EXPECT_EQ(pad.gestureView->success(), c.success) << c.style;
    }
}

TEST_F(GestureViewTest, LinesFollowTheFingerAndGoWhenItLiftsOrTheTouchIsCancelled) {
    ASSERT_TRUE(ui::Touches::touchDown(pad.gestureView, centreOf(0)));
    // A move onto point 0 again adds nothing. The move to point 1 enters it, and the move to a
    // free spot only stretches the line to the finger.
    ui::Touches::touchMove(pad.gestureView, centreOf(0));
    ui::Touches::touchMove(pad.gestureView, centreOf(1));
    ui::Touches::touchMove(pad.gestureView, {200, 150});
    EXPECT_EQ(pad.gestureView->enteredPattern(), "01");
    EXPECT_TRUE(pad.buttonArray[0]->selected());
    EXPECT_FALSE(pad.buttonArray[2]->selected());

    // The path is one MoveTo at point 0's centre, a line to each entered centre and a last line to
    // the finger, stroked 3 wide.
    const auto drawing = pad.gestureView->recordDrawing();
    const auto moves = drawing.operationsOfKind(Kind::MoveTo);
    const auto lines = drawing.operationsOfKind(Kind::AddLineTo);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(moves[0].numbers, (std::vector<double>{centreOf(0).x, centreOf(0).y}));
    EXPECT_EQ(lines[0].numbers, (std::vector<double>{centreOf(1).x, centreOf(1).y}));
    EXPECT_EQ(lines[1].numbers, (std::vector<double>{200, 150}));
    EXPECT_EQ(drawing.operationsOfKind(Kind::SetLineWidth).at(0).numbers, std::vector<double>{3});

    // A cancelled touch clears the pad and asks nobody.
    ui::Touches::touchCancel();
    EXPECT_TRUE(recorder->asked.empty());
    EXPECT_EQ(pad.gestureView->enteredPattern(), "");
    EXPECT_TRUE(pad.gestureView->recordDrawing().operationsOfKind(Kind::StrokePath).empty());
    for (const auto& point : pad.buttonArray) EXPECT_FALSE(point->selected());

    // A completed drawing also leaves nothing stroked and no point selected once the delegate has
    // been asked.
    draw(pad.gestureView, "012");
    EXPECT_EQ(recorder->asked, std::vector<std::string>{"verification:012"});
    EXPECT_TRUE(pad.gestureView->recordDrawing().operationsOfKind(Kind::StrokePath).empty());
    for (const auto& point : pad.buttonArray) EXPECT_FALSE(point->selected());
}

TEST_F(GestureViewTest, AnEnteredPointIsAnOrangeRingWithAnInnerRingAndADot) {
    // A plain 70-point button strokes one grey ring. An entered one strokes in orange at 0.7
    // alpha, adds an inner ring at inset 8 and fills a dot 17.5 across, a quarter of the button's
    // width.
    PasswordButton point({0, 0, 70, 70});
    const auto plain = point.recordDrawing();
    EXPECT_EQ(plain.operationsOfKind(Kind::SetStrokeColor).at(0).colors.at(0), ui::Color::rgb255(170, 170, 170));
    ASSERT_EQ(plain.operationsOfKind(Kind::StrokeEllipseInRect).size(), 1u);
    EXPECT_EQ(plain.operationsOfKind(Kind::StrokeEllipseInRect)[0].numbers, (std::vector<double>{2, 2, 67, 67}));
    EXPECT_TRUE(plain.operationsOfKind(Kind::FillEllipseInRect).empty());

    point.setSelected(true);
    const auto entered = point.recordDrawing();
    EXPECT_EQ(entered.operationsOfKind(Kind::SetStrokeColor).at(0).colors.at(0), ui::Color::rgb255(254, 74, 46, 0.7));
    EXPECT_EQ(entered.operationsOfKind(Kind::FillEllipseInRect).at(0).numbers, (std::vector<double>{27.25, 26.25, 17.5, 17.5}));
    const auto rings = entered.operationsOfKind(Kind::StrokeEllipseInRect);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[1].numbers, (std::vector<double>{8, 8, 55, 55}));
}

}  // namespace
