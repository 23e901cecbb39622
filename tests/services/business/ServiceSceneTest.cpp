// The services tab against the operator platform on a loopback server, made as the application
// delegate makes it: from the storyboard registry, the second of three tabs.
#include "services/business/ServiceScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/gesture/GestureSettingViewController.h"
#include "account/passport/LoginViewModel.h"
#include "account/passport/QZComplatform.h"
#include "account/passport/XSLoginViewController.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/XSDataCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Touches.h"
#include "services/business/ServiceRows.h"
#include "services/business/ServieCell.h"
#include "shell/web/AdWebViewController.h"
#include "tests/common/net/OperatorPlatformFixture.h"

using testsupport::OperatorPlatformTest;
using testsupport::ScriptedReply;

namespace {

constexpr const char* kSwitchesPath = "/clientConfig/json/cardFunction/4.json";
constexpr const char* kSimQueryPath = "/platform/card/user/query/byphone";
// Every successful switch load writes this page's switch: tests wait for it.
constexpr const char* kWitnessPage = "/mobile/querybill.html";
constexpr const char* kAllOn =
    R"({"isupgradeAll":"1","is4g":"1","voiceFlowChange":"1","receivePackage":"1","ordergoods":"1","isautoreCall":"1","isBillShow":"1"})";

// A screen the registry makes where another part of the app registers the real one.
struct OtherScene : ui::ViewController {
    explicit OtherScene(std::string name) : name(std::move(name)) {}
    std::string name;
};

using Names = std::vector<std::vector<std::string>>;

class ServiceSceneTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        ui::Screen::mainScreen().setSize({320, 568});
        OperatorPlatformTest::SetUp();
        ui::Storyboard::registerScene("Account", "BalanceScene", [] { return std::make_shared<OtherScene>("BalanceScene"); });
        server.route("GET", kSwitchesPath, json(kAllOn));
        server.route("GET", "/clientConfig/json/cardFunction/9.json", json(kAllOn));
    }
    // The signed-in user is the process's one: the next test starts signed out, without a card or
    // its switches.
    void TearDown() override {
        signOut();
        LoginInfo::sharedInstance().cardType.reset();
        LoginInfo::sharedInstance().onlineConfigDict.clear();
    }

    static void signIn(const std::string& cardType = "4") {
        auto& user = LoginInfo::sharedInstance();
        user.loginPhone = "17088886666";
        user.loginPassword = "demo2026";
        user.cardType = cardType;
    }
    static void signOut() {
        LoginInfo::sharedInstance().loginPhone.reset();
        LoginInfo::sharedInstance().loginPassword.reset();
    }
    static std::string& switchOf(const std::string& path) {
        return LoginInfo::sharedInstance().onlineConfigDict[HTTPLogicDataBuilder::baseURL() + path];
    }

    // The tab as the application delegate makes it, selected, in the window.
    void open() {
        auto board = ui::Storyboard::storyboardWithName(ServiceScene::kStoryboardName);
        ASSERT_NE(board, nullptr);
        scene = std::dynamic_pointer_cast<ServiceScene>(board->instantiateViewControllerWithIdentifier(ServiceScene::kStoryboardIdentifier));
        ASSERT_NE(scene, nullptr);
        // As the app's look gives every screen: nothing under the bars.
        scene->edgesForExtendedLayout = ui::RectEdgeNone;
        stack = std::make_shared<ui::NavigationController>(scene);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<OtherScene>("home"), stack, std::make_shared<OtherScene>("account")});
        tabs->setSelectedIndex(1);
        window->setRootViewController(tabs);
        window->layoutIfNeeded();
    }
    // Runs `step`, which makes the tab appear signed in, and waits until the switches that the
    // appearance asked for have arrived and the tab has taken them.
    void appearing(const std::function<void()>& step) {
        switchOf(kWitnessPage) = "pending";
        step();
        ASSERT_TRUE(waitFor([&] { return switchOf(kWitnessPage) != "pending"; }));
        core::RunLoop::main().runUntilIdle();
    }
    void openSignedIn(const std::string& cardType = "4") {
        appearing([&] {
            signIn(cardType);
            open();
        });
    }
    void backToTab() {
        appearing([&] { stack->popToRootViewControllerAnimated(false); });
    }

    // The rows' names as the table shows them, section by section.
    Names shownNames() const {
        Names names;
        auto& table = *scene->tableView();
        for (int section = 0; section < scene->numberOfSectionsInTableView(table); ++section) {
            auto& rows = names.emplace_back();
            for (int row = 0; row < scene->numberOfRowsInSection(table, section); ++row) {
                const auto cell = std::dynamic_pointer_cast<ServieCell>(scene->cellForRowAtIndexPath(table, {section, row}));
                rows.push_back(cell ? cell->nameLbl()->text() : "?");
            }
        }
        return names;
    }
    void selectSegment(int index) {
        const auto control = scene->segmentControl();
        ASSERT_TRUE(ui::Touches::tapAt(control, control->rectForSegment(index).center()));
        ASSERT_EQ(control->selectedSegmentIndex(), index);
    }
    void selectRow(int section, int row) { scene->didSelectRowAtIndexPath(*scene->tableView(), {section, row}); }
    std::shared_ptr<AdWebViewController> topWebPage() const {
        return std::dynamic_pointer_cast<AdWebViewController>(stack->topViewController());
    }
    std::string pageURL(const std::string& path) const { return server.url(path); }

    // The passport sign-in the facade presents over the tab's stack now, checked to be the tab's.
    std::shared_ptr<XSLoginViewController> presentedSignIn() const {
        const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(stack->presentedViewController());
        auto screen = navigation ? std::dynamic_pointer_cast<XSLoginViewController>(navigation->topViewController()) : nullptr;
        if (screen) {
            EXPECT_EQ(XSDataCenter::getInstance().gameId, "37");
            EXPECT_EQ(screen->naviTitle(), "袋鼬移动");
            EXPECT_EQ(XSDataCenter::getInstance().viewController.lock(), stack);
        }
        return screen;
    }

    std::shared_ptr<ServiceScene> scene;
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabs;
};

const Names kQueryNames{{"查话费", "查账单", "查详单"}, {"购包记录", "领包记录"}};
const Names kProcessNames{{"升级4G", "续约及资费变更", "来电显示"}, {"购买资费包", "免费领包", "语音流量互转"}, {"补换卡", "我要发票"}};

}  // namespace

TEST_F(ServiceSceneTest, TheTabShowsQueriesFirstAndSwitchesSegmentsByTap) {
    openSignedIn();
    const auto control = scene->segmentControl();
    ASSERT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->titleForSegmentAtIndex(0), "业务查询");
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "业务办理");
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // A pill: rounded by half its height inside a red border.
    EXPECT_DOUBLE_EQ(control->layer().cornerRadius, control->frame().height() / 2);
    EXPECT_EQ(control->layer().borderWidth, 1);
    EXPECT_EQ(shownNames(), kQueryNames);
    EXPECT_EQ(&scene->items(), &scene->queryItems());

    selectSegment(1);
    EXPECT_EQ(shownNames(), kProcessNames);
    EXPECT_EQ(&scene->items(), &scene->processItems());
    selectSegment(0);
    EXPECT_EQ(shownNames(), kQueryNames);
    // Without a sender the queries show.
    scene->segmentChanged(nullptr);
    EXPECT_EQ(shownNames(), kQueryNames);
}

TEST_F(ServiceSceneTest, SwitchedOffPagesStayAwayAcrossSegmentChangesAndComeBackWhenSwitchedOn) {
    openSignedIn();
    server.route("GET", kSwitchesPath, json(R"({"ordergoods":"0","isupgradeAll":"","isautoreCall":"1"})"));
    // The switches of this appearance arrive: the rows follow them at once.
    appearing([&] { scene->viewWillAppear(false); });
    EXPECT_EQ(server.requestsFor(kSwitchesPath).size(), 2u);
    // The pack purchase and its records are off; a missing switch ("is4g", "voiceFlowChange"...)
    // is stored as "0" by the sign-in side.
    EXPECT_EQ(shownNames(), (Names{{"查话费", "查详单"}, {}}));
    for (int i = 0; i < 2; ++i) {
        selectSegment(1);
        EXPECT_EQ(shownNames(), (Names{{"续约及资费变更", "来电显示"}, {}, {"补换卡", "我要发票"}}));
        selectSegment(0);
    }

    server.route("GET", kSwitchesPath, json(kAllOn));
    appearing([&] { scene->viewWillAppear(false); });
    EXPECT_EQ(shownNames(), kQueryNames);
}

TEST_F(ServiceSceneTest, SwitchesThatFailToLoadLeaveTheRowsAsTheyWere) {
    server.route("GET", kSwitchesPath, json("", 500).held());
    signIn();
    // With no switches yet the loader shows its indicator, which goes whichever way the load ends:
    // it shows the end here. The tab's first load starts as the window takes it, before it is on
    // screen, so its indicator lands on the screen before; the next load's lands on the tabs. A
    // switch that arrived meanwhile must stay.
    const auto before = HUD::rootView();
    open();
    scene->viewWillAppear(false);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    const auto loads = {ui::ProgressHUD::HUDForView(before), ui::ProgressHUD::HUDForView(HUD::rootView())};
    for (const auto& indicator : loads) ASSERT_NE(indicator, nullptr);
    switchOf("/mobile/order_list.html") = "0";
    ASSERT_EQ(shownNames(), kQueryNames);
    server.release();
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& indicator) { return indicator->isHiding(); });
    }));
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(switchOf("/mobile/order_list.html"), "0");
    // Made again, the rows would lose 购包记录, which that switch turns off.
    EXPECT_EQ(shownNames(), kQueryNames);
}

TEST_F(ServiceSceneTest, TheFreePackRecordRowOpensThePageOfTheCardSignedInNow) {
    openSignedIn("9");
    selectRow(1, 1);
    ASSERT_NE(topWebPage(), nullptr);
    EXPECT_EQ(topWebPage()->requestURLString, pageURL("/mobile/free_list/free_list9.html"));

    // Another subscriber, on another card, signs in: the tab shows that card's page.
    signIn("4");
    backToTab();
    EXPECT_EQ(server.requestsFor(kSwitchesPath).size(), 1u);
    selectRow(1, 1);
    ASSERT_NE(topWebPage(), nullptr);
    EXPECT_EQ(topWebPage()->requestURLString, pageURL("/mobile/free_list/free_list4.html"));
}

TEST_F(ServiceSceneTest, ACardTypeThatNeedsEscapingNamesOnePageForTheRowAndItsEvent) {
    signIn("4 G/卡");
    LoginViewModel::setupEvent();
    const auto& user = LoginInfo::sharedInstance();
    const auto rows = ServiceRows::forCard(ServiceRows::Segment::queries, HTTPLogicDataBuilder::baseURL(), user.cardType,
                                           user.onlineConfigDict);
    const auto& records = rows.at("B").at(1);
    ASSERT_EQ(records.at("NAME"), "领包记录");
    const auto page = records.at("LINK").get<std::string>();
    EXPECT_EQ(page, pageURL("/mobile/free_list/free_list4%20G%2F%E5%8D%A1.html"));
    // The sign-in side keys the page's event (and its switch) by the same address.
    const auto event = user.eventKeys.find(page);
    ASSERT_NE(event, user.eventKeys.end());
    EXPECT_EQ(event->second, "lingbaojilu");
}

TEST_F(ServiceSceneTest, EveryRowActsSignedInAndOpensOnlyTheSignInSignedOut) {
    struct Case {
        int segment, section, row;
        const char* title;  // of the web page pushed, or nullptr
        const char* path;
        const char* scene;  // name of the scene pushed, or nullptr
    };
    const Case cases[] = {
        {0, 0, 0, nullptr, nullptr, "BalanceScene"},
        {0, 0, 1, "查账单", "/mobile/querybill.html", nullptr},
        {0, 0, 2, "查详单", "/mobile/bill_detail.html", nullptr},
        {0, 1, 0, "购包记录", "/mobile/order_list.html", nullptr},
        {0, 1, 1, "领包记录", "/mobile/free_list/free_list4.html", nullptr},
        {1, 0, 0, "升级4G", "/international/4G.html", nullptr},
        {1, 0, 1, "续约及资费变更", "/mobile/business.html", nullptr},
        {1, 0, 2, "来电显示", "/mobile/auto_showcall.html", nullptr},
        {1, 1, 0, "购买资费包", "/mobile/pack_buy.html", nullptr},
        {1, 1, 1, "免费领包", "/mobile/free.html", nullptr},
        {1, 1, 2, "语音流量互转", "/mobile/transform.html", nullptr},
        {1, 2, 0, "补换卡", "/mobile/sim_re_1.html", nullptr},
        {1, 2, 1, "我要发票", "/mobile/bill_1.html", nullptr},
    };
    server.route("GET", kSimQueryPath, json(R"({"code":0,"value":{"isAllow":true}})"));
    openSignedIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << ":" << c.section << "," << c.row);
        selectSegment(c.segment);
        signIn();
        selectRow(c.section, c.row);
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() != scene; }));
        const auto top = stack->topViewController();
        EXPECT_TRUE(top->hidesBottomBarWhenPushed);
        if (c.title) {
            ASSERT_NE(topWebPage(), nullptr);
            EXPECT_EQ(topWebPage()->title(), c.title);
            EXPECT_EQ(topWebPage()->requestURLString, pageURL(c.path));
        } else {
            const auto other = std::dynamic_pointer_cast<OtherScene>(top);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->name, c.scene);
        }
        backToTab();
        EXPECT_EQ(scene->tableView()->indexPathForSelectedRow(), std::nullopt);

        // Signed out, the tap opens the sign-in and ends there, also when the sign-in succeeds.
        signOut();
        selectRow(c.section, c.row);
        ASSERT_NE(presentedSignIn(), nullptr);
        signIn();
        const auto complete = XSDataCenter::getInstance().complete;
        appearing([&] { stack->dismissViewControllerAnimated(false); });
        if (complete) complete();
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(stack->presentedViewController(), nullptr);
        EXPECT_EQ(stack->topViewController(), scene);
    }
    EXPECT_EQ(server.requestsFor(kSimQueryPath).size(), 1u);
}

TEST_F(ServiceSceneTest, TheSimChangeOpensTheOrderPageOnlyForAChangeUnderWay) {
    const struct {
        const char* name;
        ScriptedReply reply;
        const char* page;  // nullptr: nothing opens
    } cases[] = {
        {"not allowed", json(R"({"code":0,"value":{"isAllow":false,"orderId":"SIM2026001"}})"),
         "/mobile/sim_re_back.html?orderNo=SIM2026001&personal=1"},
        {"not allowed, flag as text", json(R"({"code":"0","value":{"isAllow":"0","orderId":42}})"),
         "/mobile/sim_re_back.html?orderNo=42&personal=1"},
        {"hostile order id", json(R"({"code":0,"value":{"isAllow":false,"orderId":"1&personal=0#x y/../é"}})"),
         "/mobile/sim_re_back.html?orderNo=1%26personal%3D0%23x%20y%2F..%2F%C3%A9&personal=1"},
        {"no order id", json(R"({"code":0,"value":{"isAllow":false}})"), "/mobile/sim_re_back.html?orderNo=&personal=1"},
        {"allowed", json(R"({"code":0,"value":{"isAllow":true,"orderId":"SIM2026001"}})"), "/mobile/sim_re_1.html"},
        {"refused", json(R"({"code":1002,"msg":"稍后再试","value":{"isAllow":false,"orderId":"X"}})"), "/mobile/sim_re_1.html"},
        {"not an object", json(R"([1,2])"), "/mobile/sim_re_1.html"},
        {"server error", json("", 500), nullptr},
        {"not JSON", json("<html>"), nullptr},
    };
    openSignedIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", kSimQueryPath, c.reply);
        const std::size_t sent = server.requestsFor(kSimQueryPath).size();
        scene->changeSimCard();
        EXPECT_TRUE(indicatorShown());
        // A page, once pushed, loads under an indicator of its own: its title is checked before.
        ASSERT_TRUE(waitFor([&] { return c.page ? stack->topViewController() != scene : !indicatorShown(); }));
        const auto request = server.requestsFor(kSimQueryPath);
        ASSERT_EQ(request.size(), sent + 1);
        EXPECT_EQ(request.back().method, "GET");
        EXPECT_EQ(request.back().query, "");
        if (c.page) {
            ASSERT_NE(topWebPage(), nullptr);
            EXPECT_EQ(topWebPage()->title(), "补换卡");
            EXPECT_EQ(topWebPage()->requestURLString, pageURL(c.page));
            EXPECT_TRUE(topWebPage()->hidesBottomBarWhenPushed);
            backToTab();
        } else {
            EXPECT_EQ(stack->topViewController(), scene);
        }
    }
}

// The person leaves the tab before the answer, in any way, or the tab is even destroyed: its
// indicator goes with it, and the late answer opens nothing, on the tab's stack or over the screen
// on show.
TEST_F(ServiceSceneTest, TheSimQueryAnsweredAfterTheScreenWentOpensNothing) {
    std::shared_ptr<ui::ViewController> other;
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"covered by a push", [&] { stack->pushViewController(other, false); }},
        {"another tab", [&] { tabs->userSelectedIndex(0); }},
        {"covered by a presented screen", [&] { tabs->presentViewController(other, false); }},
        {"the window's root replaced", [&] { window->setRootViewController(other); }},
        {"destroyed",
         [&] {
             window->setRootViewController(other);
             const std::weak_ptr<ServiceScene> gone = scene;
             tabs.reset();
             stack.reset();
             scene.reset();
             EXPECT_TRUE(gone.expired());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A held answer is let go for good: each case holds its own.
        server.reset();
        server.route("GET", kSwitchesPath, json(kAllOn));
        server.route("GET", kSimQueryPath, json(R"({"code":0,"value":{"isAllow":true}})").held());
        openSignedIn();
        other = std::make_shared<ui::ViewController>();
        scene->changeSimCard();
        EXPECT_TRUE(leavingTakesTheIndicatorAlong(c.leave));
        const auto onShow = ui::Application::sharedApplication().topMostViewController();

        ASSERT_TRUE(releaseAndWaitForTheAnswer());
        EXPECT_FALSE(indicatorShown());
        EXPECT_EQ(ui::Application::sharedApplication().topMostViewController(), onShow);
        if (stack) {
            EXPECT_EQ(topWebPage(), nullptr);
        }
        EXPECT_EQ(other->presentedViewController(), nullptr);
    }
}

TEST_F(ServiceSceneTest, RowActionsByNameAndUnknownNamesDoNothing) {
    openSignedIn();
    scene->transform();
    ASSERT_NE(topWebPage(), nullptr);
    EXPECT_EQ(topWebPage()->title(), "语音流量互转");
    EXPECT_EQ(topWebPage()->requestURLString, pageURL("/mobile/transform.html"));
    backToTab();

    signIn("9");
    scene->performItem({{"NAME", "x"}, {"METHOD", "transform"}});
    ASSERT_NE(topWebPage(), nullptr);
    EXPECT_EQ(topWebPage()->title(), "袋鼬移动");
    EXPECT_EQ(topWebPage()->requestURLString, pageURL("/mobile/unsupport.html"));
    backToTab();

    // A "CLASS" is the scene registered under that name; it comes before "LINK".
    ui::Storyboard::registerScene("MessageScene", "MessageScene", [] { return std::make_shared<OtherScene>("MessageScene"); });
    scene->performItem({{"CLASS", "MessageScene"}, {"LINK", "http://127.0.0.1:1/x"}});
    const auto other = std::dynamic_pointer_cast<OtherScene>(stack->topViewController());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->name, "MessageScene");
    EXPECT_TRUE(other->hidesBottomBarWhenPushed);
    backToTab();

    for (const core::Value& item : {core::Value{{"METHOD", "viewDidLoad"}}, core::Value{{"METHOD", "dealloc"}},
                                    core::Value{{"CLASS", "NoSuchScene"}}, core::Value{{"LINK", 12}},
                                    core::Value::object()}) {
        SCOPED_TRACE(item.dump());
        scene->performItem(item);
        EXPECT_EQ(stack->topViewController(), scene);
    }
}

TEST_F(ServiceSceneTest, SignedOutEveryAppearanceOpensTheSignInAndClosingItSendsTheAppHome) {
    open();
    const auto screen = presentedSignIn();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(server.requestsFor(kSwitchesPath).empty());
    // Closed unsigned: the home tab shows, and the tab asks no more.
    screen->close();
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), ServiceScene::kHomeTab);
    EXPECT_EQ(stack->presentedViewController(), nullptr);

    // Back on the tab, still signed out: the sign-in again.
    tabs->setSelectedIndex(1);
    EXPECT_NE(presentedSignIn(), nullptr);
    stack->dismissViewControllerAnimated(false);

    const struct {
        bool signedIn;
        int selected;
        int after;
    } cases[] = {{false, 1, 0}, {false, 2, 2}, {false, 0, 0}, {true, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signedIn << " " << c.selected);
        signOut();
        tabs->setSelectedIndex(c.selected);
        if (c.signedIn) signIn();
        core::NotificationCenter::defaultCenter().post(notifications::passportScreenClosed);
        EXPECT_EQ(tabs->selectedIndex(), c.after);
    }
}

TEST_F(ServiceSceneTest, TheCallerIdRowAloneShowsItsStateAlsoInReusedCells) {
    ServieCell cell;
    const core::Value callerId{{"IMAGE", "来电显示"}, {"NAME", "来电显示"}, {"DESC", "开通或关闭来电显示业务"}};
    const core::Value other{{"IMAGE", "发票"}, {"NAME", "我要发票"}, {"DESC", "开具资费包购买发票"}};
    cell.refreshUI(callerId);
    EXPECT_EQ(cell.kaitongLbl()->alpha(), 1);
    EXPECT_EQ(cell.kaitongLbl()->text(), "未开通");
    EXPECT_EQ(cell.kaitongLbl()->textColor(), ui::Color::lightGrayColor());
    EXPECT_NE(cell.imageV()->image(), nullptr);
    cell.refreshUI(other, true);
    EXPECT_EQ(cell.kaitongLbl()->alpha(), 0);
    EXPECT_EQ(cell.nameLbl()->text(), "我要发票");
    EXPECT_EQ(cell.descLbl()->text(), "开具资费包购买发票");
    EXPECT_NE(cell.imageV()->image(), nullptr);
    cell.refreshUI(callerId, true);
    EXPECT_EQ(cell.kaitongLbl()->alpha(), 1);
    EXPECT_EQ(cell.kaitongLbl()->text(), "已开通");
    EXPECT_EQ(cell.kaitongLbl()->textColor(), ui::Color::rgb255(0x2A, 0xC4, 0x74));

    // The tab never learns the state: its caller-ID row always reads "未开通".
    openSignedIn();
    selectSegment(1);
    const auto shown = std::dynamic_pointer_cast<ServieCell>(scene->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->nameLbl()->text(), "来电显示");
    EXPECT_EQ(shown->kaitongLbl()->text(), "未开通");
    EXPECT_EQ(shown->kaitongLbl()->alpha(), 1);
    for (const auto& visible : scene->visibleCells()) {
        const auto row = std::dynamic_pointer_cast<ServieCell>(visible);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kaitongLbl()->alpha(), row == shown ? 1 : 0) << row->nameLbl()->text();
    }
}

TEST_F(ServiceSceneTest, GestureAnswersSetANewPatternOrOpenTheItemisedBill) {
    openSignedIn();
    ui::AlertView alert("", "", {}, "取消", {"设置"});
    scene->clickedButtonAtIndex(alert, 0);
    EXPECT_EQ(stack->topViewController(), scene);
    scene->clickedButtonAtIndex(alert, 1);
    const auto setting = std::dynamic_pointer_cast<GestureSettingViewController>(stack->topViewController());
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->style, GestureView::kStyleInitialization);
    EXPECT_TRUE(setting->hidesBottomBarWhenPushed);
    backToTab();

    scene->inputGestureFinished();
    ASSERT_NE(topWebPage(), nullptr);
    EXPECT_EQ(topWebPage()->title(), "查详单");
    EXPECT_EQ(topWebPage()->requestURLString, pageURL("/mobile/bill_detail.html"));
    EXPECT_TRUE(topWebPage()->hidesBottomBarWhenPushed);
}

TEST_F(ServiceSceneTest, TheWaveTransitionIsOnTheStackOnlyWhileTheTabIsOnShow) {
    openSignedIn();
    const auto gesture = scene->interactive()->gesture();
    const auto& onStack = stack->view()->gestureRecognizers();
    EXPECT_NE(std::find(onStack.begin(), onStack.end(), gesture), onStack.end());
    using Operation = WaveTransition::Operation;
    EXPECT_EQ(scene->animationControllerForOperation(Operation::push, scene, nullptr), scene->interactive());
    EXPECT_EQ(scene->animationControllerForOperation(Operation::pop, nullptr, scene), scene->interactive());
    EXPECT_EQ(scene->animationControllerForOperation(Operation::none, scene, scene), nullptr);

    tabs->setSelectedIndex(0);
    EXPECT_EQ(gesture->view(), nullptr);
    appearing([&] { tabs->setSelectedIndex(1); });
    EXPECT_EQ(gesture->view(), stack->view());
}
