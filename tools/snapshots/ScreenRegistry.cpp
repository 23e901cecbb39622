/*
 * Keeps the list of sample screens, filled by the Registration objects during static
 * initialisation, and gives builders a white key window holding their controller.
 */
#include "tools/snapshots/ScreenRegistry.h"

namespace snapshots {

std::vector<SampleScreen>& sampleScreens() {
    // A function-local static, so the vector exists before any Registration in any source file
    // appends to it.
    static std::vector<SampleScreen> screens;
    return screens;
}

Registration::Registration(std::string name, std::function<std::shared_ptr<ui::View>()> build) {
    sampleScreens().push_back({std::move(name), std::move(build)});
}

std::shared_ptr<ui::Window> windowShowing(const std::shared_ptr<ui::ViewController>& controller) {
    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(ui::Color::whiteColor());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    return window;
}

}  // namespace snapshots
