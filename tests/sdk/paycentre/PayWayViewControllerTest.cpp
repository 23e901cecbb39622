// The pay centre against a loopback web platform: the channel list, opening channels, closing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/core/VxComPlatform.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayChannelPlaceholderViewController.h"
#include "sdk/paycentre/PayChannelRegistry.h"
#include "sdk/paycentre/PayWayCell.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "sdk/paycentre/RechargeCardOutlets.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/paycentre/PayTestSupport.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::ScriptedReply;

// The path of the channel script the centre fetches when it opens; each test routes it before
// opening.
constexpr const char* kScriptPath = "/web/imprest/mobile3/payplatform_perchnook_ios.js";

// Splices the values into JSON without escaping, so callers pass no quotes; the description is "d"
// plus the id, so channel("100", "一卡通") carries "d100", which the row test reads back from the
// cell.
std::string channel(const std::string& id, const std::string& name, const std::string& extra = "",
                    const std::string& icon = "") {
    return R"({"name":")" + name + R"(","description":"d)" + id + R"(","imageName":")" + icon +
           R"(","platformId":")" + id + R"(","extra":")" + extra + R"("})";
}

// A one-card screen as its channel builds it: the outlets the pay centre relabels.
class OneCardScreen : public ui::ViewController, public RechargeCardOutlets {
public:
    // The registry builds a new instance for each selection, so these defaults are what a card
    // screen shows when the centre does not relabel it.
    void loadView() override {
        setView(std::make_shared<ui::View>(ui::Screen::mainScreen().bounds()));
        uiTxtCardId = std::make_shared<ui::TextField>();
        uiTxtCardId->placeholder = "卡号";
        uiTxtPassword = std::make_shared<ui::TextField>();
        titleNameLabel = std::make_shared<ui::Label>();
        titleNameLabel->setText("一卡通");
    }
};

class PayWayViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The web platform host comes from the virtual webPlatformHost, so
        // PayCentreWithoutServiceTest has it point at a refused port before any request is made.
        sdktest::useSdkSettings(server.url(""), {{"sdk", {{"webPlatformHost", webPlatformHost()}}}});
        // A fixed 320 by 568 screen, which the window and the card screens take their bounds from.
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        // The host is the root controller the centre is presented from; tests read
        // host->presentedViewController() to tell whether the centre is open.
        host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
    }

    // Closes the centre and the alerts a test left on show.
    void TearDown() override {
        // Dismisses each alert through its cancel button without animation, so none is still
        // showing when the next test starts.
        for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        host->dismissViewControllerAnimated(false);
        // Lets the delayed work started by the dismissal run before the next test.
        settle();
    }

    // SetUp calls this on the fully built fixture, so an override applies from the first request.
    virtual std::string webPlatformHost() { return server.url("/web"); }

    // Opens the pay centre through the SDK's entry and waits for the script's reply.
    std::shared_ptr<PayWayViewController> openWithScript(ScriptedReply reply) {
        // The route is set before the call because showPayCenter requests the script as it opens.
        server.route("GET", kScriptPath, std::move(reply));
        // As the first test's checks show, these become payAccount, payGameId "36", payAccessId
        // "300", payAccessType "9" and leastCharge 30.
        VxComPlatform::showPayCenter("13800000000", "36", "300", "9", 30, host);
        auto centre = std::dynamic_pointer_cast<PayWayViewController>(host->presentedViewController());
        // No centre was presented; callers turn the null into a failed ASSERT.
        if (!centre) return nullptr;
        // Waits up to 10 seconds for the view tagged kLoadingTag to go, which marks the script
        // reply as handled; on a timeout the centre is returned anyway and the later checks fail.
        core::RunLoop::main().runUntil([&] { return !centre->view()->viewWithTag(QuollUtil::kLoadingTag); }, 10.0);
        return centre;
    }

    std::shared_ptr<PayWayViewController> openWithChannels(const std::vector<std::string>& channels) {
        std::string list;
        // Joins the entries with commas: {a, b} gives "a,b", and an empty list gives
        // "payStates":[].
        for (const auto& c : channels) list += (list.empty() ? "" : ",") + c;
        return openWithScript(ScriptedReply{}.withBody(R"({"payStates":[)" + list + "]}"));
    }

    static void settle() {
        // Three seconds on the test clock, enough for the delayed close after a failure toast in
        // these tests; the loop is then drained so the callbacks that fell due run.
        testsupport::manualClock().advance(3.0);
        core::RunLoop::main().runUntilIdle();
    }

    // One server is shared by every test in the program, so each test routes the paths it needs
    // before it opens the centre.
    testsupport::LoopbackServer& server = testsupport::LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(PayWayViewControllerTest, ListsOnlyTheSupportedChannelsInScriptOrder) {
    // Kept: 200, 100, 198 and the spellings "200.0" and " 198". Dropped: 171, 188, 203, the bare
    // entry "42" and "abc". Ids are therefore read as numbers, only a supported set survives, and
    // script order is kept.
    const auto centre = openWithChannels({channel("200", "支付宝"), channel("171", "网页"), channel("100", "一卡通"),
                                          channel("188", "财付通"), "42", channel("198", "银行卡"),
                                          channel("203", "短信"), channel("200.0", "A"), channel(" 198", "B"),
                                          channel("abc", "C")});
    ASSERT_TRUE(centre);
    std::vector<std::string> names;
    for (const auto& c : centre->data) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"支付宝", "一卡通", "银行卡", "A", "B"}));
    // One row per kept channel, in the same order as data.
    ASSERT_EQ(centre->tableView->numberOfRowsInSection(0), 5);
    const auto cell = std::dynamic_pointer_cast<PayWayCell>(centre->tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->payWayName->text(), "一卡通");
    EXPECT_EQ(cell->payWayDesc->text(), "d100");
    EXPECT_EQ(centre->tableView->rectForRowAtIndexPath({0, 1}).height(), 70);

    // Opening writes the pay context into the shared constants. payFrom "1" and areaID "0" are set
    // even though showPayCenter is not given them.
    const auto& state = KVRPToolConstants::getInstance();
    EXPECT_EQ(state.payAccount, "13800000000");
    EXPECT_EQ(state.payAccessId, "300");
    EXPECT_EQ(state.payAccessType, "9");
    EXPECT_EQ(state.payGameId, "36");
    EXPECT_EQ(state.payFrom, "1");
    EXPECT_EQ(state.areaID, "0");
    EXPECT_EQ(state.leastCharge, 30);
}

TEST_F(PayWayViewControllerTest, ScriptsWithoutUsableChannelsGiveAnEmptyList) {
    // Three bodies with no usable channel: no payStates key, payStates as an object, and an array
    // with no objects in it.
    for (const char* body : {R"({})", R"({"payStates":{"a":1}})", R"({"payStates":[1,"x",null]})"}) {
        const auto centre = openWithScript(ScriptedReply{}.withBody(body));
        ASSERT_TRUE(centre) << body;
        EXPECT_TRUE(centre->data.empty()) << body;
        // Unlike an unreadable script, an empty list keeps the centre open. It is dismissed by
        // hand so the next body opens a new centre.
        EXPECT_EQ(host->presentedViewController(), centre) << "stays open";
        host->dismissViewControllerAnimated(false);
    }
}

TEST_F(PayWayViewControllerTest, IconsComeFromTheBundleOnlyForPlainNames) {
    // The bundle the app reads, once per process: the tests' copy, which the icons leave again.
    const auto bundle = core::Bundle::mainBundle().resourcePath() / "vxcBundle.bundle";
    // The bundle must lie under the sandbox root's parent before anything is written into it.
    ASSERT_TRUE(bundle.string().starts_with(core::Sandbox::root().parent_path().string())) << bundle;
    std::filesystem::create_directories(bundle / "sub");
    const auto png = render::Picture::blank(4, 4)->pngBytes();
    for (const char* file : {"alipay.png", "sub/x.png"}) ASSERT_TRUE(core::Sandbox::writeAtomically(bundle / file, png));
    // The icon files are removed right after opening, so row 0 can only show an icon that was
    // loaded while the centre opened.
    const auto centre = openWithChannels({channel("200", "A", "", "alipay"), channel("100", "B", "", "sub/x")});
    std::filesystem::remove(bundle / "alipay.png");
    std::filesystem::remove_all(bundle / "sub");
    ASSERT_TRUE(centre);
    const auto icon = [&](int row) {
        return std::dynamic_pointer_cast<PayWayCell>(centre->tableView->cellForRowAtIndexPath({0, row}))->payWayImage->image();
    };
    EXPECT_TRUE(icon(0));
    EXPECT_FALSE(icon(1)) << "a name with a path in it gets no icon";
}

TEST_F(PayWayViewControllerTest, AnUnreadableScriptToastsAndClosesTheCentre) {
    // A body that is not JSON gives one failure toast, and the centre closes only after settle.
    const auto centre = openWithScript(ScriptedReply{}.withBody("<html>maintenance</html>"));
    ASSERT_TRUE(centre);
    EXPECT_EQ(paytest::toastTexts(window), std::vector<std::string>{"获取支付方式失败"});
    settle();
    EXPECT_FALSE(host->presentedViewController());
}

// The web platform refuses connections, as when the services are down. Settings of their own: each
// test runs in a process of its own.
class PayCentreWithoutServiceTest : public PayWayViewControllerTest {
protected:
    // The web platform host is a port that refuses connections.
    std::string webPlatformHost() override { return testsupport::closedPortURL("/web"); }
};

// The pay centre stays open with no channels, says why it offers nothing and offers to ask again.
TEST_F(PayCentreWithoutServiceTest, AServiceThatCannotBeReachedIsToldAndTheCentreStaysOpen) {
    // Everything that depends on the refused host runs inside the fresh process.
    testsupport::inFreshProcess([&] {
        VxComPlatform::showPayCenter("13800000000", "36", "300", "9", 30, host);
        const auto centre = std::dynamic_pointer_cast<PayWayViewController>(host->presentedViewController());
        ASSERT_TRUE(centre);
        // The connection is refused rather than left waiting, yet the toast shown is the timeout
        // text.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !paytest::toastTexts(window).empty(); }, 10.0));
        EXPECT_EQ(paytest::toastTexts(window), std::vector<std::string>{"网络连接超时!"});
        // Loading has stopped and the list is empty.
        EXPECT_FALSE(centre->view()->viewWithTag(QuollUtil::kLoadingTag));
        EXPECT_TRUE(centre->data.empty());
        settle();
        // After settle the centre is still presented, unlike after an unreadable script.
        EXPECT_EQ(host->presentedViewController(), centre);

        // Where the list would be, a button asks again; the back button stays.
        const auto retry = centre->retryButton();
        ASSERT_TRUE(retry);
        EXPECT_TRUE(retry->window());
        EXPECT_TRUE(centre->backButton->window());
        // Tapping retry removes the button and shows the loading view at once. The request fails
        // again, the retry button returns and loading goes.
        retry->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_FALSE(retry->window());
        EXPECT_TRUE(centre->view()->viewWithTag(QuollUtil::kLoadingTag)) << "asked again";
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return centre->retryButton() != nullptr; }, 10.0));
        EXPECT_FALSE(centre->view()->viewWithTag(QuollUtil::kLoadingTag));
    });
}

TEST_F(PayWayViewControllerTest, AnEntryWithAnEmptyValueOpensNothingAndKeepsTheContext) {
    auto& state = KVRPToolConstants::getInstance();
    // Earlier context values that a rejected entry must leave as they are.
    state.payAccessType = "7";
    state.payAccount = "earlier";
    state.leastCharge = 5;
    // An empty access type, then a missing game id: each call returns without presenting a centre
    // and without writing the context.
    VxComPlatform::showPayCenter("13800000000", "36", "300", "", 30, host);
    VxComPlatform::showPayCenter("13800000000", std::nullopt, "300", "9", 30, host);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(state.payAccessType, "7");
    EXPECT_EQ(state.payAccount, "earlier");
    EXPECT_EQ(state.leastCharge, 5);
}

TEST_F(PayWayViewControllerTest, ChoosingARowSetsTheChannelAndOpensItsScreenItsWay) {
    auto alipay = std::make_shared<ui::ViewController>();
    // The factories are keyed by channel id. For 200 the same controller is returned each time, so
    // it can be compared. For 100 a new OneCardScreen is built per call. Nothing is registered for
    // 198.
    PayChannelRegistry::registerChannel(200, [alipay] { return alipay; });
    PayChannelRegistry::registerChannel(100, [] { return std::make_shared<OneCardScreen>(); });
    const auto centre = openWithChannels({channel("200", "支付宝"), channel("198", "银行卡"),
                                          channel("100", "栗栗币卡", "2"), channel("100", "一卡通", "1")});
    ASSERT_TRUE(centre);
    auto& state = KVRPToolConstants::getInstance();

    // Selecting a row sets currPlateId and plateName from it, then presents the registered screen
    // as it is.
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 0});
    EXPECT_EQ(state.currPlateId, 200);
    EXPECT_EQ(state.plateName, "支付宝");
    EXPECT_EQ(centre->presentedViewController(), alipay);
    centre->dismissViewControllerAnimated(false);

    // An id with no registered screen gets a placeholder titled with the row name. It sits inside
    // a navigation controller with a hidden bar, which is presented and kept in
    // pSubPayViewController.
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 1});
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(centre->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation, centre->pSubPayViewController);
    const auto standIn = std::dynamic_pointer_cast<PayChannelPlaceholderViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(standIn) << "no bank-card screen is registered";
    EXPECT_EQ(standIn->titleLabel->text(), "银行卡");
    centre->dismissViewControllerAnimated(false);

    // Id 100 with extra "2" is not presented. Its view goes on top of the window, and the centre
    // relabels the card outlets.
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 2});
    auto card = std::dynamic_pointer_cast<OneCardScreen>(centre->pSubPayViewController);
    ASSERT_TRUE(card);
    EXPECT_FALSE(centre->presentedViewController()) << "laid over, not presented";
    EXPECT_EQ(window->subviews().back(), card->view());
    EXPECT_EQ(card->uiTxtCardId->placeholder, "请输入栗栗币充值卡卡号");
    EXPECT_EQ(card->uiTxtPassword->placeholder, "请输入栗栗币充值卡密码");
    EXPECT_EQ(card->titleNameLabel->text(), "栗栗币充值卡");

    // The same id with extra "1" gets a new screen with its built defaults left as they are, and
    // plateName follows the row.
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 3});
    card = std::dynamic_pointer_cast<OneCardScreen>(centre->pSubPayViewController);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->uiTxtCardId->placeholder, "卡号");
    EXPECT_EQ(card->titleNameLabel->text(), "一卡通");
    EXPECT_EQ(state.plateName, "一卡通");
}

TEST_F(PayWayViewControllerTest, AFinishedChannelClosesAndTheCentreStays) {
    const auto centre = openWithChannels({channel("200", "支付宝"), channel("198", "银行卡")});
    ASSERT_TRUE(centre);
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 0});
    ASSERT_TRUE(centre->presentedViewController());
    // closeOrderView dismisses the channel screen that the centre presented; the centre itself
    // stays presented on the host.
    core::NotificationCenter::defaultCenter().post(OrderNotifications::closeOrderView);
    settle();
    EXPECT_FALSE(centre->presentedViewController());
    EXPECT_EQ(host->presentedViewController(), centre);

    // The bank card closes itself before it announces it: the centre must not close too.
    centre->didSelectRowAtIndexPath(*centre->tableView, {0, 1});
    // The channel dismisses itself first, so the notification finds nothing presented on the
    // centre, and the centre still must not close.
    centre->pSubPayViewController->dismissViewControllerAnimated(false);
    core::NotificationCenter::defaultCenter().post(OrderNotifications::closeOrderView);
    settle();
    EXPECT_EQ(host->presentedViewController(), centre);
}

TEST_F(PayWayViewControllerTest, TheBackButtonClosesTheCentre) {
    // An empty channel list still shows a back button that works.
    const auto centre = openWithChannels({});
    ASSERT_TRUE(centre);
    centre->backButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(PayWayViewControllerTest, ACentreOpenedForAnAreaAsksForIt) {
    // Area 0 answers with area 5 and its name; area 5 answers with code 3 and a message.
    server.route("POST", "/topup/m/ajax/query/area/0", ScriptedReply{}.withBody(R"({"code":1,"areaId":"5","areaName":"北区"})"));
    server.route("POST", "/topup/m/ajax/query/area/5", ScriptedReply{}.withBody(R"({"code":3,"msg":"维护中"})"));
    // The script reply is held, so the test can set payFrom to "2" after showPayCenter wrote "1"
    // and before the reply is handled.
    server.route("GET", kScriptPath, ScriptedReply{}.withBody(R"({"payStates":[]})").held());
    VxComPlatform::showPayCenter("13800000000", "36", "300", "9", 0, host);
    auto& state = KVRPToolConstants::getInstance();
    state.payFrom = "2";
    const auto centre = std::dynamic_pointer_cast<PayWayViewController>(host->presentedViewController());
    ASSERT_TRUE(centre);
    server.release();
    // The area query's answer fills in areaID and areaName.
    core::RunLoop::main().runUntil([&] { return state.areaID != "0"; }, 10.0);
    EXPECT_EQ(state.areaID, "5");
    EXPECT_EQ(state.areaName, "北区");

    // Asking again queries area 5. Its code 3 brings up exactly one alert showing msg, and areaID
    // stays 5.
    centre->startRequestPayWay();
    core::RunLoop::main().runUntil([&] { return !ui::AlertView::visibleAlerts().empty(); }, 10.0);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title, "提示");
    EXPECT_EQ(alerts[0]->message, "维护中");
    EXPECT_EQ(state.areaID, "5");
}

TEST_F(PayWayViewControllerTest, AScriptThatArrivesAfterTheCentreClosedIsDropped) {
    // The held reply keeps the script request open while the centre is dismissed.
    server.route("GET", kScriptPath, ScriptedReply{}.withBody("not json").held());
    VxComPlatform::showPayCenter("13800000000", "36", "300", "9", 0, host);
    // A weak reference shows whether anything still owns the centre after it is dismissed.
    std::weak_ptr<ui::ViewController> centre = host->presentedViewController();
    host->dismissViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(centre.expired());
    server.release();
    // Waits up to 5 seconds for the held reply to go out, then settles. The body that is not JSON
    // must show no toast, because no centre is left to handle it.
    core::RunLoop::main().runUntil([&] { return server.heldCount() == 0; }, 5.0);
    settle();
    EXPECT_TRUE(paytest::toastTexts(window).empty());
}

}  // namespace
