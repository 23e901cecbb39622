/*
 * Keeps a strong pointer to each shown screen in one static list, which show adds to and close
 * takes from; isShown checks that list by address, so showing a screen twice keeps one entry.
 */
#include "sdk/account/AccountScreens.h"

#include <algorithm>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

std::vector<std::shared_ptr<ui::ViewController>>& shownScreens() {
    static std::vector<std::shared_ptr<ui::ViewController>> screens;
    return screens;
}

}  // namespace

void AccountScreens::show(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::View>& parent) {
    if (!screen) return;
    std::shared_ptr<ui::View> host = parent;
    if (!host) host = ui::Application::sharedApplication().keyWindow();
    if (!host) return;
    if (!isShown(*screen)) shownScreens().push_back(screen);
    host->addSubview(screen->view());
}

void AccountScreens::close(ui::ViewController& screen) {
    // The view is only touched if already loaded, so closing never makes one.
    if (screen.isViewLoaded()) screen.view()->removeFromSuperview();
    auto& screens = shownScreens();
    const auto found = std::ranges::find_if(screens, [&](const auto& shown) { return shown.get() == &screen; });
    if (found == screens.end()) return;
    // The screen may be closing itself from one of its own actions: it goes once that has returned.
    core::RunLoop::main().post([keep = std::move(*found)] {});
    // The entry was moved into the posted task, so erasing it here releases nothing; that task
    // drops the last pointer this list held.
    screens.erase(found);
}

bool AccountScreens::isShown(const ui::ViewController& screen) {
    return std::ranges::any_of(shownScreens(), [&](const auto& shown) { return shown.get() == &screen; });
}
