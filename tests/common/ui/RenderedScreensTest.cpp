// Pictures of the common pieces, checked where their layout puts text and shapes.
#include <gtest/gtest.h>

#include <functional>

#include "common/ui/HUD.h"
#include "common/ui/NoNetworkView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// Counts the pixels of `rect` (in points of the window) that satisfy `test`.
int count(const render::Picture& picture, ui::Rect rect, const std::function<bool(const render::Pixel&)>& test) {
    // Samples every half point in each direction, so a 10 by 4 point rect is tested 20 × 8 = 160
    // times; the "more than 20" checks below ask for only a small share of the samples.
    int n = 0;
    for (double y = rect.y(); y < rect.maxY(); y += 0.5) {
        for (double x = rect.x(); x < rect.maxX(); x += 0.5) {
            if (test(picture.pixelAtPoint(x, y))) ++n;
        }
    }
    return n;
}

// Converts the view's own origin to root coordinates and keeps its bounds size, so nested views
// are compared in the same window points the picture is sampled in.
ui::Rect inWindow(const std::shared_ptr<ui::View>& view) {
    const ui::Point origin = view->convertPointToRoot({0, 0});
    return {origin.x, origin.y, view->bounds().width(), view->bounds().height()};
}

// Depth first: a label that is a direct child wins before the search goes into that child's
// subviews. Returns null when the tree holds no label.
std::shared_ptr<ui::Label> firstLabel(const std::shared_ptr<ui::View>& view) {
    for (const auto& subview : view->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label;
        if (auto nested = firstLabel(subview)) return nested;
    }
    return nullptr;
}

// Anti-aliased edge pixels fall between these thresholds and count as neither white nor dark, so
// the counts only see clear ink and clear background.
bool isWhite(const render::Pixel& p) { return p.red > 235 && p.green > 235 && p.blue > 235; }
bool isDark(const render::Pixel& p) { return p.red < 120 && p.green < 120 && p.blue < 120; }

class RenderedScreens : public ::testing::Test {
protected:
    // The white root background is the known backdrop that the "around it" checks expect outside
    // the toast.
    void SetUp() override {
        ui::Screen::mainScreen().setSize({375, 667});
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        root = std::make_shared<ui::ViewController>();
        root->view()->setBackgroundColor(ui::Color::whiteColor());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    render::Picture picture() {
        // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in
        // functions that return void.
        auto drawn = render::Renderer().render(window, 2);
        EXPECT_TRUE(drawn.has_value());
        return std::move(*drawn);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

}  // namespace

TEST_F(RenderedScreens, TheToastDrawsItsDarkBoxAndWhiteTextOnTheTopMostScreen) {
    HUD::showToast("登录信息失效，请重新登录");
    const auto toast = HUD::getCurrentToast(HUD::rootView());
    ASSERT_NE(toast, nullptr);
    const auto label = firstLabel(toast);
    ASSERT_NE(label, nullptr);
    const ui::Rect box = inWindow(toast);
    const ui::Rect text = inWindow(label);
    const auto drawn = picture();

    // Sampled at the horizontal middle and 2 points inside the top edge, away from the box's
    // corners.
    EXPECT_TRUE(isDark(drawn.pixelAtPoint(box.midX(), box.y() + 2)));
    EXPECT_GT(count(drawn, text, isWhite), 20);                     // the text's ink
    EXPECT_GT(count(drawn, text, isDark), 20);                      // on the box
    EXPECT_TRUE(isWhite(drawn.pixelAtPoint(box.midX(), box.y() - 4)));  // the screen around it
    EXPECT_TRUE(isWhite(drawn.pixelAtPoint(box.x() - 4, box.midY())));
}

TEST_F(RenderedScreens, TheNoNetworkViewDrawsItsLinesAndButtonsWhereItLaysThemOut) {
    const auto overlay = NoNetworkView::view();
    ASSERT_NE(overlay, nullptr);
    overlay->showNoNetworkViewAboveView(root->view());
    // Lays out the overlay before frames are read, so inWindow sees the positions that will be
    // drawn.
    window->layoutIfNeeded();
    const auto retry = overlay->retryButton.lock();
    const auto title = firstLabel(overlay);
    ASSERT_NE(retry, nullptr);
    ASSERT_NE(title, nullptr);
    const ui::Rect button = inWindow(retry);
    const ui::Rect line = inWindow(title);
    const auto drawn = picture();

    // The overlay's grey covers the screen; the button is a white box on it with its green title.
    const render::Pixel grey = drawn.pixelAtPoint(10, 10);
    EXPECT_EQ(grey.red, 245);
    EXPECT_TRUE(isWhite(drawn.pixelAtPoint(button.x() + 6, button.midY())));
    // A point 3 points left of the button must match the overlay grey exactly, so nothing of the
    // button is drawn outside its frame there.
    EXPECT_EQ(drawn.pixelAtPoint(button.x() - 3, button.midY()), grey);
    // Green exceeding red by 60 picks out the green title, while white and grey, whose channels
    // are about equal, fail this test.
    EXPECT_GT(count(drawn, button, [](const render::Pixel& p) { return p.green > p.red + 60; }), 20);
    // The first line's dark text lies inside its label, and the space between the lines stays grey.
    EXPECT_GT(count(drawn, line, isDark), 20);
    // A 2-point strip starting 1 point below the first label must hold no dark pixel at all.
    EXPECT_EQ(count(drawn, {line.x(), line.maxY() + 1, line.width(), 2}, isDark), 0);
}
