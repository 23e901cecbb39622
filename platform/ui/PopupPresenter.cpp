/*
 * Shows a pop-up view on a dimmed backdrop added over a controller's view and remembers it in a
 * table keyed weakly by that view. Presenting again over the same view dismisses the previous
 * pop-up first. Dismissal removes the backdrop at once, and the dismissed callback runs from the
 * completion of an animation lasting kDuration. Entries whose views are gone are purged on the
 * next present.
 */
#include "platform/ui/PopupPresenter.h"

#include <map>

#include "platform/ui/ViewController.h"

namespace ui {
namespace {

// Weak references, so the table never keeps a backdrop or pop-up alive.
struct Shown {
    std::weak_ptr<View> backdrop;
    std::weak_ptr<View> popup;
    std::function<void()> dismissed;
};

// Keyed by the controller's view, held weakly: a pop-up belongs to the view it covers, and a view
// made later where a gone one lay is never taken for it.
using Popups = std::map<std::weak_ptr<const View>, Shown, std::owner_less<>>;

Popups& shownPopups() {
    static Popups table;
    return table;
}

constexpr double kBackdropAlpha = 0.5;
constexpr double kSpringStartScale = 0.6;

}  // namespace

void PopupPresenter::present(const std::shared_ptr<View>& popup, ViewController& controller,
                             std::function<void()> dismissed) {
    if (!popup) return;
    // Replacing a pop-up counts as dismissing it, so its callback still runs.
    dismiss(controller);
    const auto host = controller.view();
    auto backdrop = std::make_shared<View>(host->bounds());
    // The backdrop follows the host's size; the dim layer inside it has no resizing mask of its
    // own.
    backdrop->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    auto dim = std::make_shared<View>(backdrop->bounds());
    dim->setBackgroundColor(Color{0, 0, 0, kBackdropAlpha});
    backdrop->addSubview(dim);
    backdrop->addSubview(popup);
    popup->setCenter({backdrop->bounds().midX(), backdrop->bounds().midY()});
    host->addSubview(backdrop);
    // What gone views showed goes with them, unannounced.
    std::erase_if(shownPopups(), [](const auto& entry) { return entry.first.expired(); });
    shownPopups()[host] = {backdrop, popup, std::move(dismissed)};

    // The pop-up starts at 0.6 scale and animates back to the identity transform.
    popup->setTransform(AffineTransform::scale(kSpringStartScale, kSpringStartScale));
    View::animate(kDuration, [popup] { popup->setTransform({}); });
}

void PopupPresenter::dismiss(ViewController& controller) {
    if (!controller.isViewLoaded()) return;
    auto& table = shownPopups();
    const auto found = table.find(controller.view());
    if (found == table.end()) return;
    // The entry is moved out and erased before anything runs, so a callback that presents again
    // finds the slot free.
    Shown shown = std::move(found->second);
    table.erase(found);
    if (const auto backdrop = shown.backdrop.lock()) backdrop->removeFromSuperview();
    // The empty animation only delays the callback until its completion.
    if (shown.dismissed) View::animate(kDuration, [] {}, [done = std::move(shown.dismissed)](bool) { done(); });
}

std::shared_ptr<View> PopupPresenter::presentedPopup(ViewController& controller) {
    if (!controller.isViewLoaded()) return nullptr;
    const auto found = shownPopups().find(controller.view());
    // A pop-up destroyed by someone else reads as nothing, even while its entry remains.
    return found == shownPopups().end() ? nullptr : found->second.popup.lock();
}

}  // namespace ui
