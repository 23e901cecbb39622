#include "platform/ui/PopupPresenter.h"

#include <map>

#include "platform/ui/ViewController.h"

namespace ui {
namespace {

struct Shown {
    std::weak_ptr<View> backdrop;
    std::weak_ptr<View> popup;
    std::function<void()> dismissed;
};

// Keyed by the controller's view: a pop-up belongs to the view it covers.
std::map<const View*, Shown>& shownPopups() {
    static std::map<const View*, Shown> table;
    return table;
}

constexpr double kBackdropAlpha = 0.5;
constexpr double kSpringStartScale = 0.6;

}  // namespace

void PopupPresenter::present(const std::shared_ptr<View>& popup, ViewController& controller,
                             std::function<void()> dismissed) {
    if (!popup) return;
    dismiss(controller);
    const auto host = controller.view();
    auto backdrop = std::make_shared<View>(host->bounds());
    backdrop->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    auto dim = std::make_shared<View>(backdrop->bounds());
    dim->setBackgroundColor(Color{0, 0, 0, kBackdropAlpha});
    backdrop->addSubview(dim);
    backdrop->addSubview(popup);
    popup->setCenter({backdrop->bounds().midX(), backdrop->bounds().midY()});
    host->addSubview(backdrop);
    shownPopups()[host.get()] = {backdrop, popup, std::move(dismissed)};

    popup->setTransform(AffineTransform::scale(kSpringStartScale, kSpringStartScale));
    View::animate(kDuration, [popup] { popup->setTransform({}); });
}

void PopupPresenter::dismiss(ViewController& controller) {
    if (!controller.isViewLoaded()) return;
    auto& table = shownPopups();
    const auto found = table.find(controller.view().get());
    if (found == table.end()) return;
    Shown shown = std::move(found->second);
    table.erase(found);
    if (const auto backdrop = shown.backdrop.lock()) backdrop->removeFromSuperview();
    if (shown.dismissed) View::animate(kDuration, [] {}, [done = std::move(shown.dismissed)](bool) { done(); });
}

std::shared_ptr<View> PopupPresenter::presentedPopup(ViewController& controller) {
    if (!controller.isViewLoaded()) return nullptr;
    const auto found = shownPopups().find(controller.view().get());
    return found == shownPopups().end() ? nullptr : found->second.popup.lock();
}

}  // namespace ui
