#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/NotificationCenter.h"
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

    // Pending calls and observations made for a target through these two, so that the target can
    // end them all at once (a screen does so when it goes). The call runs only while the target lives.
    template <class T>
    static void performAfterDelay(const std::shared_ptr<T>& target, double seconds, std::function<void(T&)> action) {
        if (!target || !action) return;
        std::weak_ptr<T> weak = target;
        performAfterDelay(static_cast<const void*>(target.get()), seconds, [weak, action = std::move(action)] {
            if (auto strong = weak.lock()) action(*strong);
        });
    }
    static void addObserver(const void* target, std::string name, const void* sender,
                            core::NotificationCenter::Callback callback);
    // Cancels every pending call of the target and ends its observations; nothing for no target.
    static void cancelPerformRequestAndNotification(const void* object);

    // Insets for a navigation bar (status bar + 44 at the top) and a tab bar (49 at the bottom).
    static void resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar);
    // As above; on system 7 and later the top insets grow by the factors times the status bar's
    // height. The content moves up by the content top.
    static void resetScrlView(const std::shared_ptr<ui::ScrollView>& scrollView, bool naviBar, bool tabBar,
                              int contentInsetFactor, int indicatorInsetFactor);

private:
    static void performAfterDelay(const void* target, double seconds, std::function<void()> call);
};
