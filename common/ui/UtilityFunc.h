#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

// Screen-size tests and layout helpers, and the clean-up of a screen's pending calls and
// observations. Main thread only.
class UtilityFunc {
public:
    // The main screen's height in points is exactly 568, 667 or 736. Each test measures once, on
    // its first call, and keeps that answer for the process.
    static bool is4InchScreen();
    static bool is47InchScreen();
    static bool is55InchScreen();

    // The label shrinks its font to fit its width, down to `miniFontSize` points.
    static void label(const std::shared_ptr<ui::Label>& label, double miniFontSize, int numberOfLines);

    // Cancels every delayed call of the main run loop still pending for the object, and ends every
    // observation of the default notification centre made for it; nothing for no object. A screen
    // does so when it goes, so nothing runs for it afterwards.
    static void cancelPerformRequestAndNotification(const void* object);

    // Insets for a navigation bar (status bar + 44 at the top) and a tab bar (49 at the bottom).
    static void resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar);
    // As above; on system 7 and later the top insets grow by the factors times the status bar's
    // height. The content moves up by the content top.
    static void resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar,
                              int contentInsetFactor, int indicatorInsetFactor);
};
