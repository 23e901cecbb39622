/*
 * Device and layout helpers. Screen checks compare the main screen's height, each cached once. A
 * label setup lets the font shrink to a minimum size. Other helpers cancel an object's delayed
 * calls and notification observers, and add status, navigation and tab bar heights to a scroll
 * view's insets.
 */
#include "common/ui/UtilityFunc.h"

#include <optional>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {

double systemVersion() { return core::doubleFromText(device::DeviceInfo::current().systemVersion); }

// The caller's static optional caches the first answer, so later screen changes are not seen; only
// exact equality counts.
bool screenHeightIs(std::optional<bool>& answer, double height) {
    if (!answer) answer = ui::Screen::mainScreen().bounds().height() == height;
    return *answer;
}

}  // namespace

bool UtilityFunc::is4InchScreen() {
    static std::optional<bool> answer;
    return screenHeightIs(answer, 568);
}

bool UtilityFunc::is47InchScreen() {
    static std::optional<bool> answer;
    return screenHeightIs(answer, 667);
}

bool UtilityFunc::is55InchScreen() {
    static std::optional<bool> answer;
    return screenHeightIs(answer, 736);
}

// The number of lines only mattered for the letter-spacing squeeze of systems before 7.0, which
// the toolkit does not have.
void UtilityFunc::label(const std::shared_ptr<ui::Label>& label, double miniFontSize, int /*numberOfLines*/) {
    if (!label) return;
    label->adjustsFontSizeToFitWidth = true;
    // A font of no size has no scale to shrink by.
    const double pointSize = label->font().pointSize;
    // A 15-point font with a minimum of 12 gives a factor of 0.8.
    if (pointSize > 0) label->minimumScaleFactor = miniFontSize / pointSize;
}

void UtilityFunc::cancelPerformRequestAndNotification(const void* object) {
    // Null does nothing.
    if (!object) return;
    core::RunLoop::main().cancelDelayedCalls(object);
    core::NotificationCenter::defaultCenter().removeObserver(object);
}

void UtilityFunc::resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar) {
    resetScrlView(scrollView, naviBar, tabBar, 0, 0);
}

void UtilityFunc::resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar,
                                int contentInsetFactor, int indicatorInsetFactor) {
    if (!scrollView) return;
    const double statusBarHeight = ui::Application::sharedApplication().statusBarFrame().height();
    // Adds 44 for a navigation bar; a tab bar adds 49 at the bottom.
    const double top = statusBarHeight + (naviBar ? 44 : 0);
    double contentTop = top;
    double indicatorTop = top;
    // The factors apply only from 7.0: a status bar of 20 with a navigation bar and content factor
    // 1 gives a content top of 84.
    if (systemVersion() >= 7.0) {
        contentTop += contentInsetFactor * statusBarHeight;
        indicatorTop += indicatorInsetFactor * statusBarHeight;
    }
    const double bottom = tabBar ? 49 : 0;
    ui::EdgeInsets& content = scrollView->contentInset;
    // Added to the existing insets, so each call adds again.
    content = {content.top + contentTop, content.left, content.bottom + bottom, content.right};
    ui::EdgeInsets& indicator = scrollView->scrollIndicatorInsets;
    indicator = {indicator.top + indicatorTop, indicator.left, indicator.bottom + bottom, indicator.right};
    const ui::Point offset = scrollView->contentOffset();
    // Moves the offset up by the content top so the content starts below the bars: an offset of 0
    // becomes -84.
    scrollView->setContentOffset({offset.x, offset.y - contentTop});
}
