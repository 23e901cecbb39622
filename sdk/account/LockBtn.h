#pragma once

#include <optional>
#include <string>

#include "platform/ui/Button.h"

// The SDK's two-state image check box. Its normal-state image comes from the SDK bundle: ticked
// shows "<base>_2.png" ("login_check_0.png" without a base name), unticked "<base>_1.png"
// ("login_check_1.png").
class LockBtn : public ui::Button {
public:
    LockBtn() = default;
    explicit LockBtn(ui::Rect frame) : ui::Button(frame) {}

    // Sets the state and shows its image.
    void initWithState(bool lock);
    // Sets the state and the base name, then shows the image.
    void initWithState(bool lock, std::optional<std::string> image);
    // Flips the state and shows the new image.
    void changeLockState();
    // Shows the image of the given state without changing the state.
    void initImage(bool lock);

    bool isLock() const { return isLock_; }
    // Does not change the image.
    void setIsLock(bool lock) { isLock_ = lock; }
    const std::optional<std::string>& checkImage() const { return checkImage_; }
    void setCheckImage(std::optional<std::string> image) { checkImage_ = std::move(image); }

    // The bundle image name for a state and base name.
    static std::string imageName(bool lock, const std::optional<std::string>& base);

private:
    bool isLock_ = false;
    std::optional<std::string> checkImage_;
};
