/*
 * Tests view-controller behaviour by recording lifecycle calls. Screen1 writes each load, appear
 * and disappear callback into one static journal under its name. Tests clear the journal just
 * before the step whose call order they compare. showInWindow fixes the main screen at 320 by 568
 * and installs a root controller in a key, visible window, so every frame expectation uses that
 * size. The tests cover view-did-load hooks, navigation pushes and pops, bar layout and items, a
 * bar that outlives its stack, modal presentation and the top-most screen, tab selection,
 * storyboard scenes and segues, and views built from nibs.
 */
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// A function-local static, so every test in the process shares this log and must clear it before
// comparing.
std::vector<std::string>& journal() {
    static std::vector<std::string> log;
    return log;
}

// Writes every lifecycle call to the journal under its name.
struct Screen1 : ViewController {
    explicit Screen1(std::string n) : name(std::move(n)) {}
    std::string name;
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        journal().push_back(name + ".load");
    }
    void viewWillAppear(bool) override { journal().push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { journal().push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { journal().push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { journal().push_back(name + ".didDisappear"); }
};

// The screen size is set before the window is made, so window and root views take the 320 by 568
// size.
std::shared_ptr<Window> showInWindow(const std::shared_ptr<ViewController>& root) {
    Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

TEST(ViewController, TheViewDidLoadHooksRunOncePerControllerBeforeItsOwnCode) {
    // The hooks are process-wide: the counter outlives this test.
    auto runs = std::make_shared<int>(0);
    // The hook holds only a weak reference, so once this test ends and the counter is freed, the
    // hook returns at once for controllers loaded later.
    std::weak_ptr<int> during = runs;
    ViewController::addViewDidLoadHook([during](ViewController& vc) {
        auto runs = during.lock();
        if (!runs) return;
        ++*runs;
        vc.edgesForExtendedLayout = RectEdgeNone;
        vc.navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("返回"));
        // These two changes reach every screen, unlike the per-controller settings above them.
        NavigationBar::appearance().tintColor = Color::whiteColor();
        Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
        journal().push_back("hook");
    });
    // One that calls the base, one that calls it twice, one that forgets it: the hook runs once each.
    struct Twice : ViewController {
        // Calling the base twice still runs the hook only once for this controller.
        void viewDidLoad() override { ViewController::viewDidLoad(); ViewController::viewDidLoad(); }
    };
    struct Forgetful : ViewController {
        // Never calls the base, yet its hook still runs, after this line.
        void viewDidLoad() override { journal().push_back("forgetful.load"); }
    };
    journal().clear();
    auto a = std::make_shared<Screen1>("a");
    a->view();
    // A second view() reuses the loaded view, so it adds no hook or load entry.
    a->view();
    std::make_shared<Twice>()->view();
    auto forgetful = std::make_shared<Forgetful>();
    forgetful->view();
    EXPECT_EQ(*runs, 3);
    // a logs "hook" before "a.load" because Screen1 calls the base first. Twice adds one "hook",
    // and Forgetful logs its own line and then its hook.
    EXPECT_EQ(journal(), (std::vector<std::string>{"hook", "a.load", "hook", "forgetful.load", "hook"}));
    EXPECT_EQ(a->edgesForExtendedLayout, RectEdgeNone);
    EXPECT_EQ(a->navigationItem().backBarButtonItem()->title(), "返回");
    // The controller reports its hooks as applied even though its viewDidLoad skipped the base.
    EXPECT_TRUE(forgetful->viewDidLoadHooksApplied());
    EXPECT_EQ(Application::sharedApplication().statusBarStyle(), StatusBarStyle::LightContent);
}

TEST(NavigationController, PushAndPopCallTheLifecycleInOrder) {
    auto root = std::make_shared<Screen1>("root");
    auto nav = std::make_shared<NavigationController>(root);
    // The stack sets itself on its root when constructed, before any view is loaded.
    EXPECT_EQ(root->navigationController(), nav);
    journal().clear();
    auto window = showInWindow(nav);
    // Shown in a window, the root loads and then gets both appear calls.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root.load", "root.willAppear", "root.didAppear"}));

    journal().clear();
    auto next = std::make_shared<Screen1>("next");
    nav->pushViewController(next, true);
    // A push loads the new screen first, then interleaves: old will-disappear, new will-appear,
    // old did-disappear, new did-appear.
    EXPECT_EQ(journal(), (std::vector<std::string>{"next.load", "root.willDisappear", "next.willAppear",
                                                   "root.didDisappear", "next.didAppear"}));
    EXPECT_EQ(nav->topViewController(), next);
    EXPECT_EQ(next->navigationController(), nav);
    EXPECT_TRUE(next->view()->isDescendantOfView(window.get()));
    // The covered screen's view is taken out of the hierarchy while it is covered.
    EXPECT_FALSE(root->view()->superview());

    journal().clear();
    auto third = std::make_shared<Screen1>("third");
    nav->pushViewController(third, false);
    nav->pushViewController(third, false);  // already there: nothing
    // The stack holds root, next and third, with third pushed only once.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    journal().clear();
    const auto popped = nav->popToRootViewControllerAnimated(true);
    // Popped controllers come back bottom first. next, which was never visible, gets no callbacks.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{next, third}));
    // Only the screen on top and the one uncovered hear of it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"third.willDisappear", "root.willAppear", "third.didDisappear",
                                                   "root.didAppear"}));
    // A popped screen no longer reports a stack.
    EXPECT_EQ(third->navigationController(), nullptr);
    // With only the root left, popping returns nullptr and keeps the root.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(NavigationController, LaysOutUnderTheBarAndItsBackButtonPops) {
    auto root = std::make_shared<Screen1>("root");
    root->setTitle("首页");
    root->navigationItem().setBackBarButtonItem(BarButtonItem::withTitle("返回"));
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    auto next = std::make_shared<Screen1>("next");
    next->edgesForExtendedLayout = RectEdgeNone;
    nav->pushViewController(next, true);
    window->layoutIfNeeded();
    // A 20-point status bar and the 44-point bar put the top at 64. With no extended edges the
    // view gets the remaining 568 - 64 = 504.
    EXPECT_EQ(next->view()->frame(), (Rect{0, 64, 320, 504}));
    EXPECT_EQ(nav->navigationBar()->frame(), (Rect{0, 20, 320, 44}));
    auto back = nav->navigationBar()->backButton();
    // The back button shows the covered screen's back item, not anything on the top screen.
    EXPECT_EQ(back->currentTitle(), "返回");
    EXPECT_TRUE(Touches::tap(back));
    EXPECT_EQ(nav->topViewController(), root);

    nav->setNavigationBarHidden(true);
    // With the bar hidden, the root's view fills the whole screen.
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_TRUE(nav->navigationBar()->isHidden());
}

TEST(NavigationController, BarItemsRunTheirActionsAndFollowChanges) {
    auto root = std::make_shared<Screen1>("root");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    int first = 0, second = 0;
    root->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("编辑", BarButtonItem::Style::Plain,
                                                                         [&](BarButtonItem&) { ++first; }));
    auto item = root->navigationItem().rightBarButtonItem();
    // A tap on the item's view runs its action on the bar.
    EXPECT_TRUE(Touches::tap(item->view()));
    root->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("完成", BarButtonItem::Style::Done,
                                                                         [&](BarButtonItem&) { ++second; }));
    EXPECT_FALSE(Touches::tap(item->view()));  // no longer on the bar
    EXPECT_TRUE(Touches::tap(root->navigationItem().rightBarButtonItem()->view()));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    root->setTitle("服务");
    window->layoutIfNeeded();
    // A new title reaches the bar's label after layout.
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "服务");
}

// Anything may hold a bar longer than its stack (a view kept for later, a picture of the screen):
// once the stack's controllers are gone, a layout of the bar shows nothing of them, whether their
// title was set as the stack went or by something that held a screen a moment longer.
TEST(NavigationController, ABarThatOutlivesItsStackShowsNothingOfItsScreens) {
    // Runs the same checks twice, once for each way the top screen's title gets set.
    for (const bool lateHolder : {false, true}) {
        SCOPED_TRACE(lateHolder ? "title set by a late holder" : "title set as the stack goes");
        auto root = std::make_shared<ViewController>();
        root->setTitle("首页");
        auto nav = std::make_shared<NavigationController>(root);
        auto top = std::make_shared<ViewController>();
        nav->pushViewController(top, false);
        // Loading the stack's view and laying out the bar puts the back button and items on the
        // bar before the stack goes away.
        nav->view();
        auto bar = nav->navigationBar();
        bar->layoutIfNeeded();
        ASSERT_EQ(bar->backButton()->superview(), bar);
        std::weak_ptr<ViewController> gone = top;
        if (lateHolder) {
            // The posted block holds its own strong copy of top, so top outlives the resets below
            // and sets its title only when the run loop drains.
            core::RunLoop::main().post([top] { top->setTitle("稍后"); });
        } else {
            top->setTitle("离开");
        }
        nav.reset();
        root.reset();
        top.reset();
        // Runs the posted block; once the block is released, top is freed.
        core::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(gone.expired());
        // The bar is still held here, but it must show no item and no subviews.
        EXPECT_EQ(bar->topItem(), nullptr);
        EXPECT_TRUE(bar->subviews().empty());
    }
}

TEST(NavigationController, CanBeSubclassedForTheAppsOwnBehaviour) {
    struct Counting : NavigationController {
        using NavigationController::NavigationController;
        int pushes = 0;
        // Overridable, so this subclass counts each push before passing it to the base.
        void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) override {
            ++pushes;
            NavigationController::pushViewController(vc, animated);
        }
    };
    // The inherited constructor takes the root controller, as with the base class.
    auto nav = std::make_shared<Counting>(std::make_shared<ViewController>());
    nav->pushViewController(std::make_shared<ViewController>(), false);
    // The root passed to the constructor does not go through the override; only the explicit push
    // is counted.
    EXPECT_EQ(nav->pushes, 1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST(ViewController, PresentAndDismissWithCompletionAndASecondDismissIsHarmless) {
    auto root = std::make_shared<Screen1>("root");
    auto window = showInWindow(root);
    auto modal = std::make_shared<Screen1>("modal");
    auto inner = std::make_shared<NavigationController>(modal);
    journal().clear();
    int completions = 0;
    // The completion has run by the time presentViewController returns, even with animation.
    root->presentViewController(inner, true, [&] { ++completions; });
    // Presenting orders differently from a push: the modal loads and gets will-appear before the
    // presenter's will-disappear, and the presenter's did-disappear comes before the modal's
    // did-appear.
    EXPECT_EQ(journal(), (std::vector<std::string>{"modal.load", "modal.willAppear", "root.willDisappear",
                                                   "root.didDisappear", "modal.didAppear"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), inner);
    // The screen inside the presented stack reports the presenter, reached through its stack.
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(window->topMostViewController(), inner);
    // The top-most screen and view are the presented stack, not the window's root.
    EXPECT_EQ(Application::sharedApplication().topMostView(), inner->view());
    // Presenting while already presenting does nothing.
    root->presentViewController(std::make_shared<ViewController>(), false, [&] { ++completions; });
    // The second present did nothing, so its completion never ran.
    EXPECT_EQ(completions, 1);

    journal().clear();
    // Dismissing from the screen inside the presented stack dismisses the whole stack.
    modal->dismissViewControllerAnimated(true, [&] { ++completions; });
    EXPECT_EQ(journal(), (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                                   "root.didAppear"}));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The presented stack's view leaves the window.
    EXPECT_FALSE(inner->view()->superview());
    modal->dismissViewControllerAnimated(true, [&] { ++completions; });
    root->dismissViewControllerAnimated(false, [&] { ++completions; });
    // With nothing presented, both later dismissals do nothing and skip their completions.
    EXPECT_EQ(completions, 2);
}

TEST(ViewController, AScreenInsideATabPresentsOverEverythingAndIsTheTopMost) {
    // Toasts and alerts go to the top-most screen: a screen pushed inside a tab that presents a
    // sign-in must hand them to the sign-in, not to the tabs it covers.
    auto screen = std::make_shared<ViewController>();
    auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    stack->pushViewController(screen, false);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({std::make_shared<ViewController>(), stack});
    auto window = showInWindow(tabs);

    auto signIn = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    // The presenter sits two levels down, inside a stack inside a tab, yet the sign-in becomes the
    // window's top-most.
    screen->presentViewController(signIn, false);
    EXPECT_EQ(window->topMostViewController(), signIn);
    EXPECT_EQ(Application::sharedApplication().topMostView(), signIn->view());

    // Whatever the presented stack presents in turn is above it.
    auto alert = std::make_shared<ViewController>();
    // Presenting from the sign-in's top screen stacks the alert above the sign-in.
    signIn->topViewController()->presentViewController(alert, false);
    EXPECT_EQ(window->topMostViewController(), alert);

    alert->dismissViewControllerAnimated(false);
    signIn->dismissViewControllerAnimated(false);
    // After both dismissals the top-most is the tab controller itself, not the screen pushed
    // inside it.
    EXPECT_EQ(window->topMostViewController(), tabs);
}

TEST(TabBarController, ATapAsksTheDelegateAndPushedScreensCanHideTheBar) {
    struct Gate : TabBarControllerDelegate {
        bool allow = true;
        std::vector<int> asked;
        bool shouldSelectViewController(TabBarController& tab, ViewController& vc) override {
            for (std::size_t i = 0; i < tab.viewControllers().size(); ++i) {
                // Finds the asked controller's index by comparing addresses.
                if (tab.viewControllers()[i].get() == &vc) asked.push_back(static_cast<int>(i));
            }
            return allow;
        }
    };
    auto home = std::make_shared<NavigationController>(std::make_shared<Screen1>("home"));
    auto account = std::make_shared<Screen1>("account");
    account->setTitle("我的");
    auto tab = std::make_shared<TabBarController>();
    tab->setViewControllers({home, account});
    auto gate = std::make_shared<Gate>();
    tab->delegate = gate;
    auto window = showInWindow(tab);
    EXPECT_EQ(tab->selectedIndex(), 0);
    // The selected tab's view stops 49 points short of the 568-point screen, leaving room for the
    // tab bar.
    EXPECT_EQ(home->view()->frame(), (Rect{0, 0, 320, 519}));

    gate->allow = false;
    Touches::tap(tab->tabBar()->buttonAtIndex(1));
    // The refused tap leaves the first tab selected.
    EXPECT_EQ(tab->selectedIndex(), 0);
    gate->allow = true;
    journal().clear();
    Touches::tap(tab->tabBar()->buttonAtIndex(1));
    EXPECT_EQ(tab->selectedIndex(), 1);
    // Both taps asked about index 1, the refused one included.
    EXPECT_EQ(gate->asked, (std::vector<int>{1, 1}));
    // The "home" entries come from the stack's root screen. The new tab loads and appears around
    // the old one's disappear calls, in the same order as a push.
    EXPECT_EQ(journal(), (std::vector<std::string>{"home.willDisappear", "account.load", "account.willAppear",
                                                   "home.didDisappear", "account.didAppear"}));
    // The tab button takes the account screen's title.
    EXPECT_EQ(tab->tabBar()->buttonAtIndex(1)->currentTitle(), "我的");

    tab->setSelectedIndex(0);  // by code: the delegate is not asked
    // Still two entries: selecting by code added none.
    EXPECT_EQ(gate->asked.size(), 2u);
    auto detail = std::make_shared<Screen1>("detail");
    detail->hidesBottomBarWhenPushed = true;
    home->pushViewController(detail, true);
    // A pushed screen that hides the bottom bar hides the tab bar, and the stack's view takes the
    // full 568 height.
    EXPECT_TRUE(tab->tabBar()->isHidden());
    EXPECT_EQ(home->view()->frame(), (Rect{0, 0, 320, 568}));
    home->popViewControllerAnimated(true);
    EXPECT_FALSE(tab->tabBar()->isHidden());
    // Once popped, detail no longer reaches the tab controller, while the stack's remaining top
    // still does.
    EXPECT_EQ(detail->tabBarController(), nullptr);
    EXPECT_EQ(home->topViewController()->tabBarController(), tab);
}

TEST(Storyboard, ScenesComeFromFactoriesAndSeguesPrepareThenPush) {
    struct Balance : ViewController {
        std::string phone;
        // Runs on the source screen before the push. The sender must hold a std::string, or
        // std::any_cast throws std::bad_any_cast.
        void prepareForSegue(StoryboardSegue& segue, const std::any& sender) override {
            if (auto detail = std::dynamic_pointer_cast<Balance>(segue.destinationViewController())) {
                detail->phone = std::any_cast<std::string>(sender);
            }
        }
    };
    Storyboard::registerScene("Account", "BalanceScene", [] { return std::make_shared<Balance>(); });
    // Both scenes make a Balance, so the segue's destination passes the cast in prepareForSegue.
    Storyboard::registerScene("Account", "DetailScene", [] { return std::make_shared<Balance>(); });
    Storyboard::registerSegue("Account", "BalanceScene", "showDetail", StoryboardSegue::Kind::Push, "DetailScene");
    // A storyboard name with no registered scene yields nullptr.
    EXPECT_EQ(Storyboard::storyboardWithName("Missing"), nullptr);
    auto board = Storyboard::storyboardWithName("Account");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->instantiateViewControllerWithIdentifier("Nope"), nullptr);
    auto scene = std::dynamic_pointer_cast<Balance>(board->instantiateViewControllerWithIdentifier("BalanceScene"));
    ASSERT_NE(scene, nullptr);
    // A controller made by a storyboard keeps a reference to it.
    EXPECT_EQ(scene->storyboard(), board);

    // A push segue needs a stack, so the scene becomes a stack's root first.
    auto nav = std::make_shared<NavigationController>(scene);
    // The sender passes through the source's prepareForSegue into the new destination, which is
    // then pushed.
    EXPECT_TRUE(scene->performSegueWithIdentifier("showDetail", std::string("13800000000")));
    auto detail = std::dynamic_pointer_cast<Balance>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    // Each instantiation makes a new controller, even for the same factory type.
    EXPECT_NE(detail, scene);
    EXPECT_EQ(detail->phone, "13800000000");
    // An unknown segue identifier returns false and pushes nothing.
    EXPECT_FALSE(scene->performSegueWithIdentifier("unknown"));
}

TEST(Storyboard, ASegueThroughAReferenceMakesTheSceneOfTheOtherStoryboard) {
    Storyboard::registerScene("Account", "AccountScene", [] { return std::make_shared<ViewController>(); });
    // The last argument names the storyboard to look up the destination in, instead of Account.
    Storyboard::registerSegue("Account", "AccountScene", "showSettingSegue", StoryboardSegue::Kind::Push,
                              "SettingScene", "SettingScene");
    // Points at an identifier with no scene in the referenced storyboard.
    Storyboard::registerSegue("Account", "AccountScene", "showMissing", StoryboardSegue::Kind::Push, "Nowhere",
                              "SettingScene");
    auto scene = Storyboard::storyboardWithName("Account")->instantiateViewControllerWithIdentifier("AccountScene");
    auto nav = std::make_shared<NavigationController>(scene);
    // Nothing is registered under the other storyboard yet.
    EXPECT_FALSE(scene->performSegueWithIdentifier("showSettingSegue"));

    Storyboard::registerScene("SettingScene", "SettingScene", [] { return std::make_shared<ViewController>(); });
    EXPECT_TRUE(scene->performSegueWithIdentifier("showSettingSegue"));
    const auto settings = nav->topViewController();
    ASSERT_NE(settings, scene);
    // The destination belongs to the referenced storyboard, not to Account.
    EXPECT_EQ(settings->storyboard(), Storyboard::storyboardWithName("SettingScene"));
    EXPECT_EQ(settings->storyboardIdentifier(), "SettingScene");
    // The referenced storyboard exists but has no "Nowhere" scene, so the segue fails.
    EXPECT_FALSE(scene->performSegueWithIdentifier("showMissing"));
}

TEST(Nib, AControllersViewComesFromItsNibWithOutletsWired) {
    struct Help : ViewController {
        // The name passed here chooses which registered nib builds this controller's view.
        Help() : ViewController("NoNetworkViewController") {}
        std::shared_ptr<View> retry;
    };
    // The factory gets the owning controller so it can set outlets. The root view it returns
    // becomes that controller's view.
    Nib::registerNib("NoNetworkViewController", [](const std::shared_ptr<ViewController>& owner) {
        auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
        auto retry = std::make_shared<View>(Rect{10, 10, 100, 40});
        root->addSubview(retry);
        // Wires the outlet only when the owner is a Help, so other owners get plain views.
        if (auto help = std::dynamic_pointer_cast<Help>(owner)) help->retry = retry;
        return std::vector<std::shared_ptr<View>>{root};
    });
    auto help = std::make_shared<Help>();
    EXPECT_EQ(help->view()->frame(), (Rect{0, 0, 320, 480}));
    ASSERT_NE(help->retry, nullptr);
    EXPECT_EQ(help->retry->superview(), help->view());
    // The loaded view points back to the controller that owns it.
    EXPECT_EQ(help->view()->viewController(), help);
    // An unregistered nib name yields no views.
    EXPECT_TRUE(Nib::instantiate("Unknown").empty());
}
