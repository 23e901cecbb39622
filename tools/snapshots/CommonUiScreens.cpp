// Sample screens of the common UI pieces.
#include <memory>

#include "common/ui/NoNetworkView.h"
#include "common/ui/NoNetworkViewController.h"
#include "common/ui/SORefreshViewController.h"
#include "platform/ui/NavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// A page that failed to load for want of a network, with the overlay over it.
const snapshots::Registration kNoNetwork{"common_no_network", [] {
    auto page = std::make_shared<SORefreshViewController>("商品详情");
    auto window = snapshots::windowShowing(std::make_shared<ui::NavigationController>(page));
    if (auto overlay = NoNetworkView::view()) overlay->showNoNetworkViewAboveView(page->view(), [] {});
    window->layoutIfNeeded();
    return window;
}};

// The network help page that the overlay's settings button opens.
const snapshots::Registration kNoNetworkHelp{"common_no_network_help", [] {
    return snapshots::windowShowing(
        std::make_shared<ui::NavigationController>(std::make_shared<NoNetworkViewController>()));
}};

}  // namespace
