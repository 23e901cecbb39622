#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
}

// The passport side's facade for its sign-in screen. Screens that need a signed-in subscriber call
// PopCommonLoginViewWithGameId; whoever owns the sign-in screens installs the presenter that shows
// them. Without a presenter nothing is shown and the completion does not run. Main thread only.
class QZComplatform {
public:
    // Runs once the sign-in screen has closed, whether or not the subscriber signed in.
    using Complete = std::function<void()>;
    using Presenter = std::function<void(const std::string& gameId,
                                         const std::shared_ptr<ui::NavigationController>& navigationController,
                                         const std::string& naviTitle, Complete complete)>;

    // "false" selects the production services (this creates the passport configuration).
    static void setDebug(const std::string& debug);
    static void PopCommonLoginViewWithGameId(const std::string& gameId,
                                             const std::shared_ptr<ui::NavigationController>& navigationController,
                                             const std::string& naviTitle, Complete complete);
    // Presents the change-password screen in a navigation container of its own (tag 999), animated,
    // as tall as the application window less `tabBarHeight`. The game id is not used.
    static void PopModifyPasswordViewWithGameId(const std::string& gameId,
                                                const std::shared_ptr<ui::ViewController>& viewController);
    static void PopModifyPasswordViewWithGameId(const std::string& gameId,
                                                const std::shared_ptr<ui::ViewController>& viewController,
                                                double tabBarHeight);
    // Replaces the presenter; an empty one shows nothing again.
    static void setPresenter(Presenter presenter);
};
