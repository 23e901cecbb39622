/*
 * Transient messages and a busy indicator laid over a view. showToast wraps a label in a rounded
 * translucent box and places it by position or centre. present then adds it and fades it in, and
 * after the duration fades it out and removes it. makeToastActivity adds one spinner box tagged
 * activityTag, and hideToastActivity removes every direct subview with that tag.
 */
#include "platform/ui/Toast.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

constexpr double kPadding = 10;
constexpr double kEdge = 10;

std::shared_ptr<View> makeBox(const std::shared_ptr<View>& view, const std::string& text, int tag) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::systemFontOfSize(16));
    label->setTextColor(Color::whiteColor());
    label->setNumberOfLines(0);
    label->textAlignment = TextAlignment::Center;
    // Up to 80% of the view's width less padding: a 320-wide view allows 236; the max with 1 keeps
    // it positive in a tiny view.
    const double maxWidth = view->bounds().width() * 0.8 - 2 * kPadding;
    const Size s = label->sizeThatFits({std::max(1.0, maxWidth), 0});
    auto box = std::make_shared<View>(Rect{0, 0, s.width + 2 * kPadding, s.height + 2 * kPadding});
    box->tag = tag;
    box->setBackgroundColor(Color{0, 0, 0, 0.8});
    box->layer().cornerRadius = 10;
    // The box takes no touches.
    box->userInteractionEnabled = false;
    label->setFrame({kPadding, kPadding, s.width, s.height});
    box->addSubview(label);
    return box;
}

std::shared_ptr<View> present(const std::shared_ptr<View>& view, const std::shared_ptr<View>& box, double duration) {
    view->addSubview(box);
    box->setAlpha(0);
    View::animate(Toast::fadeDuration, [box] { box->setAlpha(1); });
    std::weak_ptr<View> weak = box;
    // Only a weak pointer is held, so a toast already removed or released is left alone; negative
    // durations are clamped to zero.
    core::RunLoop::main().postDelayed(std::max(0.0, duration), [weak] {
        auto toast = weak.lock();
        if (!toast || !toast->superview()) return;
        View::animate(Toast::fadeDuration, [toast] { toast->setAlpha(0); }, [weak](bool) {
            if (auto gone = weak.lock()) gone->removeFromSuperview();
        });
    });
    return box;
}

}  // namespace

std::shared_ptr<View> Toast::showToast(const std::shared_ptr<View>& view, const std::string& text, double duration,
                                       ToastPosition position, int tag) {
    // An absent view or empty text shows nothing and answers null.
    if (!view || text.empty()) return nullptr;
    auto box = makeBox(view, text, tag);
    const Rect b = view->bounds();
    const Size s = box->frame().size;
    // Centred by default; Top and Bottom keep 10 points from that edge. In a 480-tall view, a
    // 60-tall box at Bottom gets y 410.
    double y = b.midY() - s.height / 2;
    if (position == ToastPosition::Top) y = b.y() + kEdge;
    else if (position == ToastPosition::Bottom) y = b.maxY() - kEdge - s.height;
    box->setFrame({std::round(b.midX() - s.width / 2), y, s.width, s.height});
    return present(view, box, duration);
}

std::shared_ptr<View> Toast::showToast(const std::shared_ptr<View>& view, const std::string& text, double duration,
                                       Point center, int tag) {
    if (!view || text.empty()) return nullptr;
    auto box = makeBox(view, text, tag);
    box->setCenter(center);
    return present(view, box, duration);
}

void Toast::makeToastActivity(const std::shared_ptr<View>& view) {
    // At most one activity box: nothing is added while a view with activityTag is found.
    if (!view || view->viewWithTag(activityTag)) return;
    auto box = std::make_shared<View>(Rect{0, 0, 100, 100});
    box->tag = activityTag;
    box->setBackgroundColor(Color{0, 0, 0, 0.8});
    box->layer().cornerRadius = 10;
    box->setCenter(view->bounds().center());
    auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter({50, 50});
    spinner->startAnimating();
    box->addSubview(spinner);
    view->addSubview(box);
}

void Toast::hideToastActivity(const std::shared_ptr<View>& view) {
    if (!view) return;
    // Iterates over a copy because removing a subview changes the view's subview list.
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) {
        if (sub->tag == activityTag) sub->removeFromSuperview();
    }
}

}  // namespace ui
