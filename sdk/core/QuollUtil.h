#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class View;
}  // namespace ui

// The SDK resource bundle, the captcha probes of the pay service and the blocking loading overlay.
class QuollUtil {
public:
    QuollUtil() = delete;

    static constexpr int kLoadingTag = 9999;

    // The folder "vxcBundle.bundle" in the app's resources, when it is there.
    static std::optional<std::filesystem::path> getBundleFromCustomBundle();
    // An image of the SDK bundle; nothing when the name leaves the bundle or there is no such image.
    static std::shared_ptr<ui::Image> imagesNamedFromCustomBundle(const std::string& name);

    // How long a captcha request may wait for the server to send anything: the probes and the
    // captcha image are fetched on the main thread, so a dead host must not hold the app for long.
    static constexpr double kCaptchaTimeOutSeconds = 10;

    // Asks the pay service (the top-up API host for game 36, else the pay web host) whether the
    // current pay access needs a captcha, keeping the image it sends in the state object. True
    // unless the reply's header "show_<access id>_<access type>" holds 1; false when the request
    // fails. Blocks until the reply or the time-out (kCaptchaTimeOutSeconds).
    static bool isShowCode();
    // The same question to the card service host; the image is not kept.
    static bool isQuollOneCardPayShowCode();

    // Covers `view` with a window-sized overlay (tag 9999) that takes every touch, with a large
    // spinning indicator in its middle.
    static void startLoading(const std::shared_ptr<ui::View>& view);
    // Removes the oldest overlay startLoading put on `view`, whatever else of the view has the tag.
    static void stopLoading(const std::shared_ptr<ui::View>& view);
};
