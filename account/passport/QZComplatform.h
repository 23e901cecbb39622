#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Facade of the passport screens. The sign-in screen is the scene "XSLoginViewController" of the
// storyboard "Passport".
class QZComplatform {
public:
    static constexpr const char* kStoryboard = "Passport";
    static constexpr const char* kLoginScene = "XSLoginViewController";

    // "false" selects the production services; this creates the passport configuration.
    static void setDebug(const std::string& debug);
    // Keeps the game id, the presenting screen and the completion in the passport configuration;
    // when no passport user is held, presents the sign-in screen titled `naviTitle` in its own
    // navigation controller, without animation.
    static void PopCommonLoginViewWithGameId(const std::string& gameId, const std::shared_ptr<ui::ViewController>& viewController,
                                             const std::string& naviTitle, std::function<void()> complete);
};
