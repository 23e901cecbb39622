#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The overlay laid over a screen whose page or query failed for want of a network: a retry button
// that runs the screen's reload block and a settings button that opens the network help page.
// Its look comes from the interface resource "NoNetworkView".
class NoNetworkView : public ui::View {
public:
    using CompletionBlock = std::function<void()>;

    // The first top-level object of the interface resource "NoNetworkView", or nothing.
    static std::shared_ptr<NoNetworkView> view();

    using ui::View::View;

    // Covers the whole screen from the view's origin, on top of the view's other subviews.
    void showNoNetworkViewAboveView(const std::shared_ptr<ui::View>& view);
    // As above, and the block becomes the retry action (replacing an earlier one). The block hides
    // the overlay itself when it wants it gone; it should hold its screen weakly.
    void showNoNetworkViewAboveView(const std::shared_ptr<ui::View>& view, CompletionBlock completion);
    void hideNoNetworkView();

    // The retry button's action: runs the retry block, when there is one.
    void didPressRetry();
    // The settings button's action: pushes the network help page on the navigation stack of the
    // screen the overlay lies on.
    void didPressSetting();
    // The first screen found walking up from the overlay's superview; nothing at the top of the tree.
    std::shared_ptr<ui::ViewController> viewController() const;

    void layoutSubviews() override;

    CompletionBlock completionBlock;
    std::weak_ptr<ui::Button> retryButton;
    std::weak_ptr<ui::Button> settingButton;
};
