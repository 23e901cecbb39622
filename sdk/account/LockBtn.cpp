/*
 * Picks and shows the check box's normal-state image: each state setter stores isLock_ (and, in
 * one overload, the base name), then initImage loads the bundle image named by imageName.
 */
#include "sdk/account/LockBtn.h"

#include "sdk/core/QuollUtil.h"

std::string LockBtn::imageName(bool lock, const std::optional<std::string>& base) {
    if (!base) return lock ? "login_check_0.png" : "login_check_1.png";
    // With base "agree", a ticked box gives "agree_2.png" and an unticked one "agree_1.png".
    return *base + (lock ? "_2.png" : "_1.png");
}

void LockBtn::initWithState(bool lock) {
    isLock_ = lock;
    initImage(lock);
}

void LockBtn::initWithState(bool lock, std::optional<std::string> image) {
    isLock_ = lock;
    checkImage_ = std::move(image);
    initImage(lock);
}

void LockBtn::changeLockState() { initWithState(!isLock_); }

void LockBtn::initImage(bool lock) {
    setImage(QuollUtil::imagesNamedFromCustomBundle(imageName(lock, checkImage_)), ui::ControlStateNormal);
}
