// Sample screens of the home tab: the page signed out, signed in (scrolled to its goods list), and
// the pop-up advertisement.
#include <memory>
#include <string>

#include "common/session/LoginInfo.h"
#include "common/ui/HUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/AppScenes.h"
#include "shell/home/ADView.h"
#include "shell/home/MainPageViewController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The home page in the first of the three tabs the application delegate builds, fed as the
// operator platform would feed it. The run loop is not run, so the replies are set by hand.
std::shared_ptr<ui::Window> homeWindow(std::shared_ptr<MainPageViewController>& home) {
    home = std::make_shared<MainPageViewController>();
    // As the app's look gives every screen: nothing under the bars.
    home->edgesForExtendedLayout = ui::RectEdgeNone;
    ui::Storyboard::registerScene(MainPageViewController::kStoryboardName, MainPageViewController::kStoryboardIdentifier,
                                  [home] { return home; });
    AppScenes::registerPlaceholders();
    static const auto app = std::make_shared<AppDelegate>();
    app->buildTabs();
    auto window = snapshots::windowShowing(app->tb());

    const auto topic = home->adjcTopic();
    topic->setPics({{{"pic", "home_banner_1"}, {"title", "夏日特惠"}}, {{"pic", "home_banner_2"}, {"title", "新卡上市"}}});
    home->adPageControl()->setNumberOfPages(2);
    topic->upDate();
    topic->releaseTimer();
    // The pages show the artwork the picture server would send.
    const char* artwork[] = {"home_banner_2", "home_banner_1", "home_banner_2", "home_banner_1"};
    for (std::size_t i = 0; i < topic->pages().size(); ++i) {
        for (const auto& view : topic->pages()[i]->subviews()) {
            if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view)) picture->setImage(ui::Image::imageNamed(artwork[i]));
        }
    }

    home->goodShowView()->setCollectionViewDataArray({
        {{"cardName", "199宙卡"}, {"desc", "越打越便宜，国内通话每分钟一毛九"}, {"price", "¥19.9"}, {"image", "good1"}, {"buyLocation", "/b"}},
        {{"cardName", "999宙卡"}, {"desc", "语音流量自由转换，月月不清零"}, {"price", "¥99.9"}, {"image", "good2"}, {"buyLocation", "/b"}},
        {{"cardName", "畅聊卡"}, {"desc", "接听免费，全国无漫游"}, {"price", "¥29"}, {"buyLocation", "/b"}},
    });
    home->goodShowView()->reloadData();
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kHomeSignedOut{"home_signed_out", [] {
    std::shared_ptr<MainPageViewController> home;
    return homeWindow(home);
}};

const snapshots::Registration kHomeSignedIn{"home_signed_in", [] {
    LoginInfo::sharedInstance().loginPhone = "13800000000";
    LoginInfo::sharedInstance().loginPassword = "demo";
    std::shared_ptr<MainPageViewController> home;
    auto window = homeWindow(home);
    // The card's feature switches would have arrived by now.
    HUD::hideUIBlockingIndicator();
    home->unreadLabel()->setText("3");
    home->unreadLabel()->setHidden(false);
    // Scrolled to the end, so the goods list shows whole.
    const auto scroll = home->contentScroll();
    scroll->setContentOffset({0, scroll->contentSize().height - scroll->frame().height()});
    window->layoutIfNeeded();
    LoginInfo::sharedInstance().loginPhone.reset();
    LoginInfo::sharedInstance().loginPassword.reset();
    return window;
}};

const snapshots::Registration kHomePopup{"home_popup_ad", [] {
    std::shared_ptr<MainPageViewController> home;
    auto window = homeWindow(home);
    const double w = ui::Screen::mainScreen().bounds().width();
    auto popup = ADView::create({0, 0, w, w});
    popup->btn()->setBackgroundImage(ui::Image::imageNamed("home_popup_ad"), ui::ControlStateNormal);
    ui::PopupPresenter::present(popup, *home);
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
