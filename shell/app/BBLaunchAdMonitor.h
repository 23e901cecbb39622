#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Timer.h"
#include "platform/core/Value.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// The launch advertisement, one per process. It covers the start screen with the advertisement
// picture over a white band (logo, app title, slogan) and a round skip button counting down the
// seconds; when the count ends the cover fades out and "BBLaunchAdRemoveNotification" is posted.
// A picture is shown only when the last load of a launch picture succeeded (the default
// "SUCCESS"); each request loads the picture again to decide the next start. Main thread.
class BBLaunchAdMonitor {
public:
    static constexpr const char* kRemoveNotification = "BBLaunchAdRemoveNotification";
    static constexpr const char* kShowDetailNotification = "BBShowLaunchAdDetailNotification";
    static constexpr const char* kLoadedKey = "SUCCESS";
    static constexpr const char* kTitle = "袋鼬移动网上营业厅";
    static constexpr const char* kSlogan = "掌上办业务，更快更省钱";

    static BBLaunchAdMonitor& defaultMonitor();

    // Shows the advertisement over `view` for `seconds` when the address makes a URL and the last
    // picture load succeeded. A cover still on screen goes first, with its countdown. The detail
    // parameters are not used.
    void showAdAtPath(const std::string& path, const std::shared_ptr<ui::View>& view, double seconds,
                      const core::Value& detailParameters = core::Value::object());
    static bool validatePath(const std::string& path);
    // Starts loading the picture (its result is kept in "SUCCESS") and answers what "SUCCESS" says
    // now. The invisible view the load happens in goes when the load completes.
    bool isCacheImage(const std::string& path, const std::shared_ptr<ui::View>& view);
    void showImageOnView(const std::shared_ptr<ui::View>& view, double seconds, const std::string& picurl);

    // One second of the countdown; the cover goes once it reaches 0 (or less, for an interval
    // below a second).
    void removeLaunch();
    // The skip button: the cover goes at once; the countdown goes on and still announces the end.
    void skipAD();
    // The picture's action (its taps are off): the cover goes and the detail is announced.
    void showAdDetail();

    // The cover on screen, its countdown label and its timer; nothing when none is running.
    const std::shared_ptr<ui::View>& container() const { return container_; }
    const std::shared_ptr<ui::Label>& skipLbl() const { return skipLbl_; }
    const std::shared_ptr<core::Timer>& timer() const { return timer_; }
    // Picture loads started and not completed yet.
    int loadsInFlight() const { return loadsInFlight_; }

private:
    void stopCurrentAd();
    void fadeOutContainer(std::function<void()> after);
    std::shared_ptr<ui::View> buildBand(double width, double height, double bandHeight) const;
    std::shared_ptr<ui::Button> buildSkipButton(double containerWidth);
    // Loads the picture into `into`, keeps the result in "SUCCESS", then calls `done`.
    void loadPicture(const std::shared_ptr<ui::ImageView>& into, const std::string& address,
                     std::function<void(bool loaded)> done);

    std::shared_ptr<ui::View> container_;
    std::shared_ptr<ui::Label> skipLbl_;
    std::shared_ptr<core::Timer> timer_;
    int loadsInFlight_ = 0;
};
