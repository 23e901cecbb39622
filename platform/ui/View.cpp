/*
 * Keeps a tree of views in which parents own their subviews and children hold weak links up, with
 * frames, scrolled bounds origins, autoresizing, layout, hit testing and point conversion through
 * the tree's root. Touches a view leaves unhandled go to its controller or else its superview. One
 * process-wide weak slot holds the first responder. Layout passes are posted to the main run loop.
 * Animations apply their changes at once and post completions after duration plus delay.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeRevision.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// True only while becomeFirstResponder asks the previous responder to resign; read through
// isHandingOverFirstResponder.
bool& handingOver() {
    static bool value = false;
    return value;
}

// Weak, so a destroyed view stops being first responder without resigning.
std::weak_ptr<View>& firstResponderSlot() {
    static std::weak_ptr<View> slot;
    return slot;
}

// One beginAnimations block; only its timing and stop handler are kept.
struct PendingAnimation {
    std::string name;
    double duration = 0.2;
    double delay = 0;
    std::function<void(const std::string&, bool)> didStop;
};

// Nested beginAnimations blocks; the setters change the innermost one and commitAnimations pops
// it.
std::vector<PendingAnimation>& animationStack() {
    static std::vector<PendingAnimation> stack;
    return stack;
}

}  // namespace

View::View() = default;

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    for (auto& sub : subviews_) sub->superview_.reset();
}

// The revision advances only on a real change; autoresizing, relayout and redraw happen only when
// the size changes, so a pure move triggers none of them.
void View::setFrame(Rect frame) {
    const Size old = frame_.size;
    if (frame != frame_) ViewTreeRevision::advance();
    frame_ = frame;
    if (old != frame.size) {
        resizeSubviews(old);
        setNeedsLayout();
        setNeedsDisplay();
    }
}

void View::setBounds(Rect b) {
    const Point c = center();
    if (b.origin != boundsOrigin_) ViewTreeRevision::advance();
    boundsOrigin_ = b.origin;
    // The centre stays put: centre (50, 50) with new size 40 × 20 gives frame (30, 40, 40, 20).
    setFrame({c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height});
}

// Keeps the size, so there is no autoresizing or layout; the revision advances even if the centre
// is unchanged.
void View::setCenter(Point c) {
    ViewTreeRevision::advance();
    frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2};
}

void View::resizeSubviews(Size old) {
    if (!autoresizesSubviews) return;
    const double dw = frame_.size.width - old.width;
    const double dh = frame_.size.height - old.height;
    for (auto& sub : subviews_) {
        const unsigned m = sub->autoresizingMask;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame_;
        // Share the change among the flexible parts along each axis.
        const auto share = [](double delta, bool a, bool b, bool c) {
            const int n = int(a) + int(b) + int(c);
            return n == 0 ? 0.0 : delta / n;
        };
        // Width growing by 30 with all three flexible moves x by 10, widens by 10 and leaves 10 to
        // the unstored right margin; with none flexible the axis is unchanged.
        const double sx = share(dw, m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
                                m & AutoresizingFlexibleRightMargin);
        if (m & AutoresizingFlexibleLeftMargin) f.origin.x += sx;
        if (m & AutoresizingFlexibleWidth) f.size.width += sx;
        const double sy = share(dh, m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
                                m & AutoresizingFlexibleBottomMargin);
        if (m & AutoresizingFlexibleTopMargin) f.origin.y += sy;
        if (m & AutoresizingFlexibleHeight) f.size.height += sy;
        sub->setFrame(f);
    }
}

// size + 1 is clamped to the end in insertSubview, so the view goes on top.
void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size() + 1); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Null, the view itself and any of its ancestors are refused, which keeps the tree free of
    // cycles.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    auto self = shared_from_this();
    // Moving within the same parent only reorders, with no move callbacks. The old window is read
    // before detaching, so window callbacks fire only on a real change.
    const bool sameParent = view->superview_.lock().get() == this;
    const auto oldWindow = view->window();
    if (!sameParent) view->willMoveToSuperview(self);
    view->detachFromSuperview();
    // Clamped after detaching, so the index counts the list without the view.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = self;
    if (!sameParent) {
        view->didMoveToSuperview();
        if (oldWindow != view->window()) view->notifyMovedToWindow();
        didAddSubview(view);
    }
    view->setNeedsLayout();
    setNeedsLayout();
    ViewTreeRevision::advance();
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
    // A view already before the sibling shifts it down when removed: in [A, V, B, S], V below S
    // gives index 2 and ends as [A, B, V, S]. A missing sibling puts the view on top.
    if (auto cur = std::find(subviews_.begin(), subviews_.end(), view); cur != subviews_.end() && cur < it) --index;
    insertSubview(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
    // The same shift applies: in [V, S, B], V above S gives index 1 and ends as [S, V, B].
    if (auto cur = std::find(subviews_.begin(), subviews_.end(), view); cur != subviews_.end() && cur < it) --index;
    insertSubview(view, index);
}

// Unlinks without callbacks; insertSubview and removeFromSuperview send them around this call.
void View::detachFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto& list = parent->subviews_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
    if (it != list.end()) list.erase(it);
    superview_.reset();
}

void View::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    // Held because the parent's list may hold the last reference, which detaching drops.
    auto keep = shared_from_this();
    // Read before detaching, since afterwards the view has no window.
    const bool hadWindow = window() != nullptr;
    parent->willRemoveSubview(keep);
    willMoveToSuperview(nullptr);
    // The first responder leaves with its tree.
    if (auto responder = currentFirstResponder(); responder && (responder.get() == this || responder->isDescendantOfView(this))) {
        responder->resignFirstResponder();
    }
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow) notifyMovedToWindow();
    parent->setNeedsLayout();
    ViewTreeRevision::advance();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Copied because a didMoveToWindow override may change the subviews.
    const auto subs = subviews_;
    for (auto& sub : subs) sub->notifyMovedToWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    // Only direct subviews move. The last in the list is frontmost, as hitTest tries subviews from
    // the back.
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
    ViewTreeRevision::advance();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    ViewTreeRevision::advance();
}

bool View::isDescendantOfView(const View* view) const {
    // A view counts as its own descendant.
    if (view == nullptr) return false;
    for (const View* v = this; v != nullptr;) {
        if (v == view) return true;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int wanted) {
    // Depth first, self before subviews and earlier subviews before later ones; the first match
    // wins.
    if (tag == wanted) return shared_from_this();
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(wanted)) return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::rootView() {
    std::shared_ptr<View> v = shared_from_this();
    while (auto parent = v->superview()) v = parent;
    return v;
}

const View* View::rootView() const {
    const View* v = this;
    for (auto parent = v->superview(); parent; parent = parent->superview()) v = parent.get();
    return v;
}

std::shared_ptr<Window> View::window() const {
    const View* cur = this;
    for (auto parent = cur->superview(); parent; parent = parent->superview()) cur = parent.get();
    // Only a tree whose root is a Window has one, and the root must be owned by a shared_ptr for
    // shared_from_this.
    auto* w = dynamic_cast<const Window*>(cur);
    if (w == nullptr) return nullptr;
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(w->shared_from_this()));
}

std::shared_ptr<ViewController> View::enclosingViewController() const {
    for (auto v = std::const_pointer_cast<View>(weak_from_this().lock()); v; v = v->superview()) {
        if (auto vc = v->viewController()) return vc;
    }
    // Reached when this view is not owned by a shared_ptr, so the loop never ran.
    if (auto vc = viewController()) return vc;
    return nullptr;
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    ViewTreeRevision::advance();
    // Hiding resigns a first responder inside, including the view itself.
    if (hidden) {
        if (auto responder = currentFirstResponder(); responder && responder->isDescendantOfView(this)) {
            responder->resignFirstResponder();
        }
    }
}

void View::setAlpha(double alpha) {
    // Clamped to [0, 1]; below 0.01 the view takes no touches.
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    ViewTreeRevision::advance();
}

void View::setTransform(AffineTransform t) {
    transform_ = t;
    ViewTreeRevision::advance();
}

void View::setBackgroundColor(Color color) {
    backgroundColor_ = color;
    setNeedsDisplay();
}

Color View::tintColor() const {
    for (const View* v = this; v != nullptr;) {
        // The nearest explicit tint up the tree wins; with none set, a fixed default is used.
        if (v->tintColor_) return *v->tintColor_;
        auto parent = v->superview_.lock();
        v = parent.get();
    }
    return Color{0, 122.0 / 255, 1, 1};
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    scheduleLayout();
}

void View::scheduleLayout() {
    // Only one pass is posted per view until it runs; the weak capture skips a view destroyed
    // meanwhile.
    if (layoutScheduled_) return;
    auto weak = weak_from_this();
    if (weak.expired()) return;  // still being built; its superview lays it out once it is added
    layoutScheduled_ = true;
    core::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) {
            self->layoutScheduled_ = false;
            self->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded() {
    // The controller hooks wrap layoutSubviews. Subviews are visited even when this view needs no
    // layout, from a copy since layout may change them.
    if (needsLayout_) {
        needsLayout_ = false;
        auto vc = viewController();
        if (vc) vc->viewWillLayoutSubviews();
        layoutSubviews();
        if (vc) vc->viewDidLayoutSubviews();
    }
    const auto subs = subviews_;
    for (auto& sub : subs) sub->layoutIfNeeded();
}

void View::sizeToFit() {
    // Asks sizeThatFits with a zero size and keeps the origin.
    const Size s = sizeThatFits({0, 0});
    setFrame({frame_.origin, s});
}

void View::drawRect(DrawingContext&, Rect) {}

void View::setNeedsDisplay() {
    // Counts requests and advances the revision; no drawing happens here.
    ++displayRequests_;
    ViewTreeRevision::advance();
}

DrawingContext View::recordDrawing() {
    DrawingContext context;
    drawRect(context, bounds());
    return context;
}

Point View::convertPointToRoot(Point p) const {
    const View* v = this;
    for (;;) {
        // Each level removes its scroll offset (bounds origin) and adds its position in the
        // parent; only translations are applied, no transforms.
        p = {p.x - v->boundsOrigin_.x + v->frame_.origin.x, p.y - v->boundsOrigin_.y + v->frame_.origin.y};
        auto parent = v->superview_.lock();
        if (!parent) break;
        v = parent.get();
    }
    // The root's own frame origin is where it sits on screen, not part of its coordinates.
    const View* root = v;
    // A child at frame y 150, point y 0, in a root scrolled to y 100 gives 50 after the root's
    // step and 150 after undoing it.
    return {p.x - root->frame_.origin.x + root->boundsOrigin_.x, p.y - root->frame_.origin.y + root->boundsOrigin_.y};
}

Point View::convertPointFromRoot(Point p) const {
    // Valid because conversion is a pure translation: the root position of (0, 0) is the whole
    // offset.
    const Point zero = convertPointToRoot({0, 0});
    return {p.x - zero.x, p.y - zero.y};
}

Point View::convertPoint(Point p, const View* toView) const {
    const Point r = convertPointToRoot(p);
    // A null target means the root's coordinates.
    return toView == nullptr ? r : toView->convertPointFromRoot(r);
}

Point View::convertPointFromView(Point p, const View* fromView) const {
    const Point r = fromView == nullptr ? p : fromView->convertPointToRoot(p);
    return convertPointFromRoot(r);
}

// Only the origin is converted; the size is kept.
Rect View::convertRect(Rect r, const View* toView) const { return {convertPoint(r.origin, toView), r.size}; }

bool View::acceptsTouches() const { return !hidden_ && alpha_ >= 0.01 && userInteractionEnabled; }

std::shared_ptr<View> View::hitTest(Point p) {
    // p is in this view's bounds coordinates. Subviews outside the bounds can still be hit unless
    // this view clips. The frontmost subview is tried first, and this view answers only when the
    // point is inside it.
    if (!acceptsTouches()) return nullptr;
    const bool inside = pointInside(p);
    if (!inside && clipsToBounds()) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        const Point q{p.x - sub->frame_.origin.x + sub->boundsOrigin_.x, p.y - sub->frame_.origin.y + sub->boundsOrigin_.y};
        if (auto hit = sub->hitTest(q)) return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

namespace {

template <class Fn>
void forwardTouches(View& view, Fn&& fn) {
    // A view controller gets the view's unhandled touches before the superview does; a root
    // without a controller drops them.
    if (auto vc = view.viewController()) {
        fn(*vc);
    } else if (auto parent = view.superview()) {
        fn(*parent);
    }
}

}  // namespace

void View::touchesBegan(const std::vector<Touch>& t) { forwardTouches(*this, [&](auto& r) { r.touchesBegan(t); }); }
void View::touchesMoved(const std::vector<Touch>& t) { forwardTouches(*this, [&](auto& r) { r.touchesMoved(t); }); }
void View::touchesEnded(const std::vector<Touch>& t) { forwardTouches(*this, [&](auto& r) { r.touchesEnded(t); }); }
void View::touchesCancelled(const std::vector<Touch>& t) {
    forwardTouches(*this, [&](auto& r) { r.touchesCancelled(t); });
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer moves over from its old view; adding one twice is ignored.
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizer->attach(this);
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    (*it)->attach(nullptr);
    recognizers_.erase(it);
}

bool View::becomeFirstResponder() {
    // Already first gives true. Otherwise the current responder is asked to resign with
    // handingOver set; if it refuses, this call fails and it stays first responder.
    if (!canBecomeFirstResponder()) return false;
    if (isFirstResponder()) return true;
    if (auto current = currentFirstResponder()) {
        handingOver() = true;
        const bool resigned = current->resignFirstResponder();
        handingOver() = false;
        if (!resigned) return false;
    }
    firstResponderSlot() = weak_from_this();
    ViewTreeRevision::advance();
    return true;
}

bool View::resignFirstResponder() {
    // Always answers true; the slot is cleared only when this view holds it.
    if (isFirstResponder()) {
        firstResponderSlot().reset();
        ViewTreeRevision::advance();
    }
    return true;
}

bool View::isFirstResponder() const {
    auto current = firstResponderSlot().lock();
    return current && current.get() == this;
}

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderSlot().lock(); }

bool View::isHandingOverFirstResponder() { return handingOver(); }

bool View::endEditing(bool force) {
    auto responder = currentFirstResponder();
    // True when no first responder lies in this subtree. Forcing clears the slot and tells the
    // keyboard without calling resignFirstResponder.
    if (!responder || !(responder.get() == this || responder->isDescendantOfView(this))) return true;
    if (responder->resignFirstResponder()) return true;
    if (force) {
        firstResponderSlot().reset();
        Keyboard::textInputResignedFirstResponder();
        return true;
    }
    return false;
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptionNone, changes, std::move(completion));
}

void View::animate(double duration, double delay, unsigned, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    // Changes apply at once, with no interpolation, and the options are ignored. The completion is
    // posted after duration plus delay, with negatives counting as 0, and always reports finished.
    if (changes) changes();
    if (!completion) return;
    core::RunLoop::main().postDelayed(std::max(0.0, duration) + std::max(0.0, delay),
                                      [completion = std::move(completion)] { completion(true); });
}

// Default duration 0.2 s and no delay until the setters change them.
void View::beginAnimations(const std::string& name) { animationStack().push_back(PendingAnimation{name, 0.2, 0, {}}); }

void View::setAnimationDuration(double seconds) {
    if (!animationStack().empty()) animationStack().back().duration = seconds;
}

void View::setAnimationDelay(double seconds) {
    if (!animationStack().empty()) animationStack().back().delay = seconds;
}

void View::setAnimationCurve(unsigned) {}

void View::setAnimationDidStopHandler(std::function<void(const std::string&, bool)> handler) {
    if (!animationStack().empty()) animationStack().back().didStop = std::move(handler);
}

void View::commitAnimations() {
    if (animationStack().empty()) return;
    PendingAnimation a = std::move(animationStack().back());
    animationStack().pop_back();
    // Unmatched commits are ignored. Without a handler nothing is posted; otherwise the handler
    // gets the name after duration plus delay.
    if (!a.didStop) return;
    core::RunLoop::main().postDelayed(std::max(0.0, a.duration) + std::max(0.0, a.delay),
                                      [name = a.name, didStop = std::move(a.didStop)] { didStop(name, true); });
}

}  // namespace ui
