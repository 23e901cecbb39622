#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

// Transient feedback on the top-most screen: toasts, the blocking progress indicator and a small
// alert box. Class operations only; every call finds the top-most screen afresh, so callers never
// pass a view. Screens and their work show the blocking indicator through BlockingIndicator, which
// ties it to them. Main thread only.
class HUD {
public:
    HUD() = delete;

    // Tag of the toast view that showToast adds.
    static constexpr int toastTag = 123456;
    static constexpr const char* defaultIndicatorText = "Loading...";
    // How long an indicator nobody hides stays up.
    static constexpr double indicatorSelfHideSeconds = 60.0;
    static constexpr double toastDuration = 1.0;

    // The view of the key window's top-most controller, or nothing.
    static std::shared_ptr<ui::View> rootView();

    // A toast of the text at the bottom of the top-most screen for a second; a missing text shows nothing.
    static void showToast(const std::optional<std::string>& text);
    // The first direct subview (back to front) tagged as a toast, or nothing.
    static std::shared_ptr<ui::View> getCurrentToast(const std::shared_ptr<ui::View>& view);
    // Removes the current toast of the screen the last toast went to.
    static void removeToast();

    // Spinning indicator with "Loading..."; it hides itself after 60 seconds.
    static std::shared_ptr<ui::ProgressHUD> showUIBlockingIndicator();
    // Spinning indicator with the text (or "Loading..."), replacing the one already on the screen;
    // it hides itself after 60 seconds.
    static std::shared_ptr<ui::ProgressHUD> showUIBlockingIndicatorWithText(const std::optional<std::string>& text);
    // As above, hiding itself after the given seconds instead.
    static std::shared_ptr<ui::ProgressHUD> showUIBlockingIndicatorWithText2(const std::optional<std::string>& text,
                                                                             int seconds);
    // Determinate indicator (progress 0) hiding itself after the given seconds or 60, whichever
    // comes first; the network-activity indicator is off afterwards.
    static std::shared_ptr<ui::ProgressHUD> showUIBlockingIndicatorWithText(const std::optional<std::string>& text,
                                                                            int seconds);

    // Alert box with a glowing close button. With both a target and an action, a tap sends the
    // action (while the target lives); otherwise a tap hides the box. The target is held weakly.
    static std::shared_ptr<ui::ProgressHUD> showAlertWithTitle(const std::string& title, const std::string& text);
    static std::shared_ptr<ui::ProgressHUD> showAlertWithTitle(const std::string& title, const std::string& text,
                                                               const std::shared_ptr<void>& target,
                                                               ui::Control::Action action);

    // Hides the top-most indicator on the screen of the latest show and turns the network-activity
    // indicator off.
    static void hideUIBlockingIndicator();
    // Hides that indicator unless it is gone or going already; the network-activity indicator goes
    // off unless a newer indicator is on show.
    static void hideUIBlockingIndicator(const std::shared_ptr<ui::ProgressHUD>& indicator);
    // Determinate indicator at the given progress (0 to 1); no default text, no self-hiding.
    static std::shared_ptr<ui::ProgressHUD> showUIBlockingProgressIndicatorWithText(const std::optional<std::string>& text,
                                                                                    float progress);
};
