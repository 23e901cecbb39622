/*
 * A full-size overlay that draws a box in the middle of its superview holding an activity
 * indicator, a progress ring or bar, or a custom view, with up to two labels beneath.
 * layoutSubviews sizes the box from whichever parts are showing, and drawRect paints the box and
 * the progress graphics. Parts are added as subviews lazily, because adding them needs the HUD
 * already owned by a shared_ptr. hide, either directly or after a delay, fades the HUD out, then
 * stops the indicator, may remove it from its superview, and runs completionBlock.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

// Marked for removal on hide, so a HUD made here leaves its view once hidden.
std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<ProgressHUD>(view->bounds());
    hud->removeFromSuperViewOnHide = true;
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    if (!view) return nullptr;
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it);
        // Searches from the front-most subview and skips HUDs already hiding.
        if (hud && !hud->hiding_) return hud;
    }
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    // Forces removal even for a HUD that was added by hand.
    hud->removeFromSuperViewOnHide = true;
    hud->hide(animated);
    return true;
}

ProgressHUD::ProgressHUD(Rect frame) : View(frame) {
    indicator_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFontOfSize(16));
    label_->setTextColor(Color::whiteColor());
    label_->textAlignment = TextAlignment::Center;
    detailsLabel_ = std::make_shared<Label>();
    detailsLabel_->setFont(Font::boldSystemFontOfSize(12));
    detailsLabel_->setTextColor(Color::whiteColor());
    detailsLabel_->textAlignment = TextAlignment::Center;
    detailsLabel_->setNumberOfLines(0);
    autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    // Starts invisible until show fades it in.
    setAlpha(0);
}

// A pending delayed hide must not fire into a destroyed HUD.
ProgressHUD::~ProgressHUD() { delayedHide_.cancel(); }

void ProgressHUD::attachParts() {
    // In the constructor weak_from_this is still empty, so attaching waits for a later call.
    if (weak_from_this().expired()) return;
    for (const std::shared_ptr<View>& part : {std::static_pointer_cast<View>(indicator_), std::static_pointer_cast<View>(label_),
                                            std::static_pointer_cast<View>(detailsLabel_)}) {
        // Each part is added only if it is not already a subview here.
        if (part->superview().get() != this) addSubview(part);
    }
    if (customView_ && customView_->superview().get() != this) addSubview(customView_);
}

std::shared_ptr<Label> ProgressHUD::label() {
    // Attached first, so a caller styling the label gets one already in the hierarchy.
    attachParts();
    return label_;
}

std::shared_ptr<Label> ProgressHUD::detailsLabel() {
    attachParts();
    return detailsLabel_;
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void ProgressHUD::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    detailsLabelText_ = std::move(text);
    detailsLabel_->setText(detailsLabelText_);
    setNeedsLayout();
}

void ProgressHUD::setProgress(double progress) {
    // Values outside 0 to 1 are clamped, so 1.4 draws a full ring.
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    // The old custom view is removed only if it is still a subview of this HUD.
    if (customView_ && customView_->superview().get() == this) customView_->removeFromSuperview();
    customView_ = std::move(view);
    attachParts();
    setNeedsLayout();
}

void ProgressHUD::show(bool animated) {
    // Showing again cancels a pending delayed hide and clears hiding, so HUDForView finds it
    // again.
    delayedHide_.cancel();
    hiding_ = false;
    userInteractionEnabled = true;
    attachParts();
    if (auto parent = superview()) setFrame(parent->bounds());
    if (animated) View::animate(fadeDuration, [this] { setAlpha(1); });
    else setAlpha(1);
    setNeedsLayout();
}

void ProgressHUD::hide(bool animated) {
    delayedHide_.cancel();
    // A second hide while one is under way is ignored, though it still cancels any delayed hide.
    if (hiding_) return;
    hiding_ = true;
    userInteractionEnabled = false;
    if (!animated) {
        setAlpha(0);
        done();
        return;
    }
    // The closures hold the HUD alive until the fade completes.
    auto self = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    View::animate(fadeDuration, [self] { self->setAlpha(0); }, [self](bool) { self->done(); });
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    delayedHide_.cancel();
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds only a weak reference, so a HUD destroyed first simply does nothing; each
    // call replaces any earlier pending hide.
    delayedHide_ = core::RunLoop::main().postDelayed(afterDelay, [weak, animated] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) self->hide(animated);
    });
}

void ProgressHUD::done() {
    // Removal from the superview may drop the last other reference, so one is held until the end.
    auto keep = shared_from_this();
    indicator_->stopAnimating();
    if (removeFromSuperViewOnHide) removeFromSuperview();
    // A copy is called, so the block can reset completionBlock safely.
    if (auto block = completionBlock) block();
}

void ProgressHUD::layoutSubviews() {
    attachParts();
    const Rect b = bounds();
    const double maxWidth = b.width() - 4 * margin;
    std::shared_ptr<View> top;
    Size topSize;
    // Only the indicator and a custom view are laid out here; the determinate modes reserve room
    // for what drawRect paints.
    switch (mode_) {
        case ProgressHUDMode::Indeterminate:
            indicator_->startAnimating();
            top = indicator_;
            topSize = indicator_->frame().size;
            break;
        case ProgressHUDMode::Determinate:
        case ProgressHUDMode::AnnularDeterminate:
            topSize = {37, 37};
            break;
        case ProgressHUDMode::DeterminateHorizontalBar:
            topSize = {120, 10};
            break;
        case ProgressHUDMode::CustomView:
            if (customView_) {
                top = customView_;
                topSize = customView_->frame().size;
            }
            break;
        case ProgressHUDMode::Text:
            break;
    }
    if (mode_ != ProgressHUDMode::Indeterminate) indicator_->stopAnimating();
    // The custom view stays attached in every mode but shows only in CustomView mode.
    if (customView_) customView_->setHidden(mode_ != ProgressHUDMode::CustomView);

    const Size labelSize = labelText_.empty() ? Size{} : label_->sizeThatFits({maxWidth, 0});
    const Size detailsSize = detailsLabelText_.empty() ? Size{} : detailsLabel_->sizeThatFits({maxWidth, 0});
    const double spacing = 4;
    double width = std::max({topSize.width, labelSize.width, detailsSize.width});
    double height = topSize.height + labelSize.height + detailsSize.height;
    // Spacing goes only between parts that have height: three parts get two gaps, one part gets
    // none.
    const int parts = int(topSize.height > 0) + int(labelSize.height > 0) + int(detailsSize.height > 0);
    if (parts > 1) height += spacing * (parts - 1);
    // If margin were 20, a 37x37 indicator over a 100x20 label gives height 37 + 20 + 4 = 61,
    // width max(140, 101) = 140, and then height 101.
    width = std::max(width + 2 * margin, height + 2 * margin);  // never narrower than tall
    height += 2 * margin;
    // The box is centred in the bounds, with its origin rounded to whole points.
    box_ = {std::round(b.midX() - width / 2), std::round(b.midY() - height / 2), width, height};

    double y = box_.y() + margin;
    if (top) {
        top->setFrame({b.midX() - topSize.width / 2, y, topSize.width, topSize.height});
    }
    // Empty parts take no vertical space, so the labels move up in Text mode.
    if (topSize.height > 0) y += topSize.height + spacing;
    label_->setHidden(labelText_.empty());
    label_->setFrame({b.midX() - labelSize.width / 2, y, labelSize.width, labelSize.height});
    if (labelSize.height > 0) y += labelSize.height + spacing;
    detailsLabel_->setHidden(detailsLabelText_.empty());
    detailsLabel_->setFrame({b.midX() - detailsSize.width / 2, y, detailsSize.width, detailsSize.height});
}

void ProgressHUD::drawRect(DrawingContext& context, Rect) {
    context.setFillColor(boxColor);
    context.beginPath();
    context.addRect(box_);
    context.fillPath();
    const double cx = box_.midX();
    const double top = box_.y() + margin;
    using std::numbers::pi;
    switch (mode_) {
        case ProgressHUDMode::Determinate:
        case ProgressHUDMode::AnnularDeterminate: {
            // 18.5 is the centre of the 37-point slot; the ring's radius is 17.5.
            const Point c{cx, top + 18.5};
            context.setLineWidth(mode_ == ProgressHUDMode::AnnularDeterminate ? 2 : 1);
            context.setStrokeColor(Color{1, 1, 1, 0.1});
            context.strokeEllipseInRect({c.x - 17.5, c.y - 17.5, 35, 35});
            context.setStrokeColor(Color::whiteColor());
            context.beginPath();
            // The arc starts at twelve o'clock: progress 0.25 sweeps from -pi/2 to 0.
            context.addArc(c, 17.5, -pi / 2, -pi / 2 + 2 * pi * progress_, true);
            context.strokePath();
            break;
        }
        case ProgressHUDMode::DeterminateHorizontalBar:
            context.setStrokeColor(Color::whiteColor());
            context.strokeRect({cx - 60, top, 120, 10});
            context.setFillColor(Color::whiteColor());
            // The fill sits 2 points inside the outline, so progress 0.5 fills 58 of 116 points.
            context.fillRect({cx - 58, top + 2, 116 * progress_, 6});
            break;
        default:
            break;
    }
}

}  // namespace ui
