/*
 * Shows the launch advertisement through the single defaultMonitor instance. showAdAtPath checks
 * that the address parses, then isCacheImage starts a hidden load whose outcome goes into the
 * "SUCCESS" flag, and it reads that flag as left by an earlier load. When the flag is true,
 * showImageOnView builds the cover (picture button, white band, round skip button with a countdown
 * label) and starts a repeating one-second timer. Each tick runs removeLaunch, which lowers the
 * label's number and, at zero, fades the cover out and posts the remove notification. container_,
 * skipLbl_ and timer_ are shared by these steps, and button and timer callbacks reach them through
 * defaultMonitor().
 */
#include "shell/app/BBLaunchAdMonitor.h"

#include <cstdio>

#include "common/net/UIImageViewCategory.h"
#include "common/session/UserDefaultsUtils.h"
#include "common/ui/GImageExtension.h"
#include "common/util/GColor.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// The cover fades over kFadeSeconds; the skip button is a kSkipSide square set kSkipMargin in from
// the top and right edges.
constexpr double kFadeSeconds = 0.25;
constexpr double kSkipSide = 45;
constexpr double kSkipMargin = 18;

// Returns a dark grey label already sized to its text, so callers only set its origin and keep the
// fitted size.
std::shared_ptr<ui::Label> bandLabel(const std::string& text, double fontSize) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFontOfSize(fontSize));
    label->setTextColor(GColor::colorWithHexString("333333"));
    label->sizeToFit();
    return label;
}

}  // namespace

BBLaunchAdMonitor& BBLaunchAdMonitor::defaultMonitor() {
    // A function-local static, created on the first call and shared by every later caller.
    static BBLaunchAdMonitor monitor;
    return monitor;
}

void BBLaunchAdMonitor::showAdAtPath(const std::string& path, const std::shared_ptr<ui::View>& view, double seconds,
                                     const core::Value& /*detailParameters*/) {
    // A null host view or an address that does not parse returns before any load starts, leaving
    // the stored flag as it was.
    if (!view || !validatePath(path)) return;
    // When the answer is true, the picture is fetched a second time for the cover itself,
    // alongside the probe load.
    if (isCacheImage(path, view)) showImageOnView(view, seconds, path);
}

void BBLaunchAdMonitor::loadPicture(const std::shared_ptr<ui::ImageView>& into, const std::string& address,
                                    std::function<void(bool loaded)> done) {
    // The counter goes up before the request and down in its completion, whether or not the
    // picture arrived.
    ++loadsInFlight_;
    // The image view is held weakly, so a view freed before completion counts as a failed load.
    UIImageViewCategory::setImageWithURL(into, address, nullptr, [this, weak = std::weak_ptr(into), done = std::move(done)] {
        --loadsInFlight_;
        auto imageView = weak.lock();
        const bool loaded = imageView && imageView->image();
        // Every completed load overwrites the flag, so whichever load finishes last decides what
        // the next showAdAtPath sees.
        UserDefaultsUtils::saveBoolValue(loaded, kLoadedKey);
        if (done) done(loaded);
    });
}

// Only checks that the text parses as a URL; whether it can be fetched is left to the load.
bool BBLaunchAdMonitor::validatePath(const std::string& path) { return net::Url::parse(path).has_value(); }

bool BBLaunchAdMonitor::isCacheImage(const std::string& path, const std::shared_ptr<ui::View>& view) {
    // The zero-sized probe keeps the loading image view invisible inside the host view until the
    // load completes.
    auto probe = std::make_shared<ui::View>(ui::Rect{});
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect{});
    probe->addSubview(imageView);
    view->addSubview(probe);
    // The probe is captured weakly, so the pending load does not keep it alive; if it still
    // exists, it leaves the host view.
    loadPicture(imageView, path, [weakProbe = std::weak_ptr(probe)](bool) {
        if (auto done = weakProbe.lock()) done->removeFromSuperview();
    });
    return UserDefaultsUtils::boolValueWithKey(kLoadedKey);
}

void BBLaunchAdMonitor::showImageOnView(const std::shared_ptr<ui::View>& view, double seconds,
                                        const std::string& picurl) {
    // Tears down the previous cover, timer and label first, so the members refer only to the cover
    // built here.
    stopCurrentAd();
    const auto screen = ui::Screen::mainScreen().bounds();
    const double width = screen.size.width;
    const double height = screen.size.height;
    // The band is 100/360 of the screen width: a width of 360 gives 100 points, and 375 gives
    // about 104.2. The picture gets the height above it.
    const double bandHeight = static_cast<float>(width / 360 * 100);

    container_ = std::make_shared<ui::View>(screen);
    container_->setBackgroundColor(ui::Color::whiteColor());

    auto adButton = std::make_shared<ui::Button>(ui::Rect{0, 0, width, height - bandHeight});
    adButton->contentMode = ui::ContentMode::ScaleAspectFill;
    adButton->setClipsToBounds(true);
    // The target reaches the monitor through defaultMonitor() rather than capturing this.
    adButton->addTarget([](ui::Control&) { defaultMonitor().showAdDetail(); }, ui::ControlEventTouchUpInside);
    // Taps on the picture stay off: the detail address is never given.
    adButton->userInteractionEnabled = false;
    // The done closure holds loader strongly, so the weak lock inside loadPicture still finds it;
    // the picture is copied onto the button only if the button lives and the load succeeded.
    auto loader = std::make_shared<ui::ImageView>(ui::Rect{});
    loadPicture(loader, picurl, [loader, weakButton = std::weak_ptr(adButton)](bool loaded) {
        if (auto button = weakButton.lock(); button && loaded) {
            button->setBackgroundImage(loader->image(), ui::ControlStateNormal);
        }
    });
    container_->addSubview(adButton);
    container_->addSubview(buildBand(width, height, bandHeight));

    view->addSubview(container_);
    // Brings the cover in front of everything already in the host view.
    view->bringSubviewToFront(container_);

    // Added after the picture and band, so the skip button draws on top inside the cover.
    auto skip = buildSkipButton(width);
    container_->addSubview(skip);

    skipLbl_ = std::make_shared<ui::Label>(ui::Rect{0, 0, kSkipSide, kSkipSide});
    // With a side of 45, the centre is at y = 45 − 22.5 + 8 = 30.5, which is 8 points below the
    // button's middle, under the title that the −10 inset lifts.
    skipLbl_->setCenter({skip->bounds().size.width / 2, skip->bounds().size.height - kSkipSide / 2 + 8});
    skipLbl_->setBackgroundColor(ui::Color::clearColor());
    skipLbl_->setFont(ui::Font::systemFontOfSize(13));
    skipLbl_->setTextColor(ui::Color{1, 1, 1, 0.5});
    skipLbl_->textAlignment = ui::TextAlignment::Center;
    char text[32];
    // "%.0f" rounds to a whole number (3.6 becomes "4"); this text is the count removeLaunch
    // lowers each tick.
    std::snprintf(text, sizeof text, "%.0f", seconds);
    skipLbl_->setText(text);
    skip->addSubview(skipLbl_);

    // A repeating one-second timer; each tick is one step of the countdown.
    timer_ = core::Timer::scheduledTimer(1.0, true, [](core::Timer&) { defaultMonitor().removeLaunch(); });
}

std::shared_ptr<ui::View> BBLaunchAdMonitor::buildBand(double width, double height, double bandHeight) const {
    // A full-width strip at the bottom of the screen, under the picture button.
    auto band = std::make_shared<ui::View>(ui::Rect{0, height - bandHeight, width, bandHeight});
    band->setBackgroundColor(ui::Color::whiteColor());

    auto logo = std::make_shared<ui::ImageView>(ui::Image::imageNamed("logo"));
    // With no "logo" picture the size is zero, and the text column starts right after logoLeft
    // plus the gap.
    const auto logoSize = logo->image() ? logo->image()->size() : ui::Size{};
    // Narrow screens use 40, others 50, scaled by width/360: a width of 320 gives about 35.6, and
    // 375 gives about 52.1.
    const double logoLeft = (width < 330 ? 40 : 50) * width / 360;
    logo->setFrame({logoLeft, (bandHeight - logoSize.height) / 2, logoSize.width, logoSize.height});
    band->addSubview(logo);

    const double textLeft = logoLeft + logoSize.width + 16 * width / 360;
    auto title = bandLabel(kTitle, 21);
    // The title's top lines up with the logo's top; the slogan's bottom lines up with the logo's
    // bottom.
    title->setFrame({textLeft, logo->frame().origin.y, title->frame().size.width, title->frame().size.height});
    band->addSubview(title);
    auto slogan = bandLabel(kSlogan, 12);
    const double logoBottom = logo->frame().origin.y + logoSize.height;
    slogan->setFrame({textLeft, logoBottom - slogan->frame().size.height, slogan->frame().size.width,
                      slogan->frame().size.height});
    band->addSubview(slogan);
    return band;
}

std::shared_ptr<ui::Button> BBLaunchAdMonitor::buildSkipButton(double containerWidth) {
    auto skip = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Top-right corner: a width of 375 gives the frame {312, 18, 45, 45}.
    skip->setFrame({containerWidth - kSkipMargin - kSkipSide, kSkipMargin, kSkipSide, kSkipSide});
    skip->setTitle("跳过", ui::ControlStateNormal);
    skip->titleLabel()->setNumberOfLines(2);
    skip->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    skip->setTitleColor(ui::Color{1, 1, 1, 0.5}, ui::ControlStateNormal);
    skip->setTitleColor(ui::Color::rgb255(128, 128, 128), ui::ControlStateHighlighted);
    // Two title lines and a −10 top inset lift the title, leaving room for the countdown label
    // below it.
    skip->titleEdgeInsets = ui::EdgeInsets{-10, 0, 0, 0};
    skip->setBackgroundImage(GImageExtension::imageWithColor(ui::Color{1, 1, 1, 0.1}), ui::ControlStateNormal);
    skip->layer().borderColor = ui::Color::whiteColor();
    skip->layer().borderWidth = 1;
    // A radius of half the side makes the button round, and clipping trims the translucent
    // background to the circle.
    skip->layer().cornerRadius = kSkipSide / 2;
    skip->setClipsToBounds(true);
    skip->addTarget([](ui::Control&) { defaultMonitor().skipAD(); }, ui::ControlEventTouchUpInside);
    return skip;
}

void BBLaunchAdMonitor::removeLaunch() {
    // Runs on every tick, so the status bar shows again even while the countdown goes on.
    ui::Application::sharedApplication().setStatusBarHidden(false, true);
    // The label is null once the countdown has ended or stopCurrentAd cleared it; the tick then
    // does nothing more.
    if (!skipLbl_) return;
    // With seconds 3 the label reads 3, the ticks show 2, 1 and 0, and the third tick starts the
    // fade.
    const int n = core::intFromText(skipLbl_->text()) - 1;
    skipLbl_->setText(std::to_string(n));
    if (n > 0) return;
    // The timer stops before the fade, so no further tick arrives; the notification posts only
    // after the cover has been removed.
    if (timer_) timer_->invalidate();
    timer_.reset();
    skipLbl_.reset();
    fadeOutContainer([] { core::NotificationCenter::defaultCenter().post(kRemoveNotification); });
}

void BBLaunchAdMonitor::skipAD() {
    ui::Application::sharedApplication().setStatusBarHidden(false, true);
    // container_ becomes null at once, so the fade that removeLaunch starts at zero finds no cover
    // and posts its notification straight away.
    fadeOutContainer({});
}

void BBLaunchAdMonitor::showAdDetail() {
    ui::Application::sharedApplication().setStatusBarHidden(false, true);
    // The timer stops only after the fade, so a tick during those 0.25 seconds still lowers the
    // label.
    fadeOutContainer([this] {
        if (timer_) timer_->invalidate();
        timer_.reset();
        skipLbl_.reset();
        core::NotificationCenter::defaultCenter().post(kShowDetailNotification);
    });
}

void BBLaunchAdMonitor::fadeOutContainer(std::function<void()> after) {
    // Clearing container_ before animating makes a second call during the fade see no cover and
    // run its callback at once; the animation closures keep the view alive until it is removed.
    auto container = std::exchange(container_, nullptr);
    if (!container) {
        if (after) after();
        return;
    }
    // Input is switched off so the cover's buttons cannot be tapped again while it fades.
    container->userInteractionEnabled = false;
    ui::View::animate(
        kFadeSeconds, [container] { container->setAlpha(0); },
        [container, after = std::move(after)](bool) {
            container->removeFromSuperview();
            if (after) after();
        });
}

void BBLaunchAdMonitor::stopCurrentAd() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    skipLbl_.reset();
    // Removes the cover at once, with no fade and no notification.
    if (auto container = std::exchange(container_, nullptr)) container->removeFromSuperview();
}
