#include "sdk/widgets/PendulumView.h"

#include <numbers>

#include "platform/ui/Label.h"
#include "platform/ui/PropertyAnimation.h"

namespace {

constexpr ui::Point kSwingPivot{0.5, -1.5};
// The swing reaches a quarter turn, in single precision as the swing has always been computed.
constexpr double kQuarterTurn = static_cast<float>(std::numbers::pi / 2);
constexpr ui::CubicBezierTiming kEaseOut{0, 0, 0.58, 1};
constexpr ui::CubicBezierTiming kEaseIn{0.42, 0, 1, 1};
const char* const kSwingKey = "pendulum.swing";

}  // namespace

PendulumView::PendulumView(const Private&, ui::Rect frame, ui::Color ballColor) : View(frame), ballColor_(ballColor) {
    setBackgroundColor(ui::Color::clearColor());
}

std::shared_ptr<PendulumView> PendulumView::create(ui::Rect frame, ui::Color ballColor) {
    auto view = std::make_shared<PendulumView>(Private{}, frame, ballColor);
    // Subviews need the view already shared.
    view->createBalls();
    view->createReflection();
    view->shouldAnimate_ = true;
    view->startAnimating();
    return view;
}

std::shared_ptr<ui::View> PendulumView::makeBall(ui::Rect frame) const {
    auto ball = std::make_shared<ui::View>(frame);
    ball->setBackgroundColor(ballColor_);
    ball->layer().cornerRadius = kBallSize / 2;
    ball->setClipsToBounds(true);
    return ball;
}

void PendulumView::createBalls() {
    const ui::Size size = bounds().size;
    for (int i = 0; i < kBallCount; ++i) {
        auto ball = makeBall({size.width / 2 - 49 + kBallSize * i, size.height / 2 - 7, kBallSize, kBallSize});
        addSubview(ball);
        balls_.push_back(ball);
    }
    auto caption = std::make_shared<ui::Label>(ui::Rect{60, size.height / 2 - 7, 200, 100});
    caption->setTextColor(ui::Color::blackColor());
    caption->textAlignment = ui::TextAlignment::Center;
    caption->setText("请稍等...");
    addSubview(caption);
}

void PendulumView::createReflection() {
    const ui::Size size = bounds().size;
    for (int i = 0; i < kBallCount; ++i) {
        auto ball = makeBall({size.width / 2 - 49 + kBallSize * i, size.height / 2 + 12, kBallSize, kBallSize});
        ball->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
        // The toolkit has no gradient masks: the mirror image is drawn at the strongest opacity
        // its fading mask lets through.
        ball->setAlpha(0.2);
        addSubview(ball);
        reflectionBalls_.push_back(ball);
    }
}

void PendulumView::startAnimating() {
    if (animating_) return;
    animating_ = shouldAnimate_ = true;
    pendulate(Side::Left, ++chain_);
}

void PendulumView::stopAnimating() {
    if (!animating_) return;
    animating_ = shouldAnimate_ = false;
}

void PendulumView::setAnchorPoint(ui::Point anchor, ui::View& view) {
    // Frames here ignore the transform and the transform is kept as drawn, so only the turning
    // point changes: the view stays where it is on screen.
    anchors_[&view] = anchor;
}

void PendulumView::setRotation(ui::View& view, double radians) {
    const auto found = anchors_.find(&view);
    const ui::Point anchor = found == anchors_.end() ? ui::Point{0.5, 0.5} : found->second;
    const ui::Size size = view.bounds().size;
    // The transform is drawn about the centre; turning about the anchor is a turn about the centre
    // moved by the anchor's offset from it.
    const double px = size.width * (anchor.x - 0.5);
    const double py = size.height * (anchor.y - 0.5);
    view.setTransform(ui::AffineTransform::translation(-px, -py)
                          .concat(ui::AffineTransform::rotation(radians))
                          .concat(ui::AffineTransform::translation(px, py)));
}

void PendulumView::pendulate(Side side, unsigned chain) {
    const bool left = side == Side::Left;
    const std::shared_ptr<ui::View> ball = left ? leftBall() : rightBall();
    const std::shared_ptr<ui::View> mirror = left ? leftReflectionBall() : rightReflectionBall();
    setAnchorPoint(kSwingPivot, *ball);

    const double angle = left ? kQuarterTurn : -kQuarterTurn;
    const double travel = left ? -offset_ : offset_;
    const double restX = mirror->frame().x();
    std::weak_ptr<PendulumView> weakSelf = std::static_pointer_cast<PendulumView>(shared_from_this());
    std::weak_ptr<ui::View> weakMirror = mirror;
    // Progress 0 is the ball at rest, 1 the ball swung out with its mirror slid along.
    ui::AnimatableProperty swing{kSwingKey, [weakSelf, weakMirror, angle, travel, restX](ui::View& target, double progress) {
                                     auto self = weakSelf.lock();
                                     if (!self) return;
                                     self->setRotation(target, angle * progress);
                                     if (auto slid = weakMirror.lock()) {
                                         ui::Rect frame = slid->frame();
                                         frame.origin.x = restX + travel * progress;
                                         slid->setFrame(frame);
                                     }
                                 }};

    auto out = ui::PropertyAnimation::create(swing);
    out->fromValue = 0;
    out->toValue = 1;
    out->duration = kHalfSwingSeconds;
    out->timing = kEaseOut;
    std::weak_ptr<ui::View> weakBall = ball;
    out->completion = [weakSelf, weakBall, swing, side, chain](bool) {
        auto self = weakSelf.lock();
        auto ball = weakBall.lock();
        if (!self || !ball || chain != self->chain_) return;
        auto back = ui::PropertyAnimation::create(swing);
        back->fromValue = 1;
        back->toValue = 0;
        back->duration = kHalfSwingSeconds;
        back->timing = kEaseIn;
        back->completion = [weakSelf, side, chain](bool) {
            auto again = weakSelf.lock();
            if (!again || chain != again->chain_ || !again->shouldAnimate_) return;
            again->pendulate(side == Side::Left ? Side::Right : Side::Left, chain);
        };
        ui::PropertyAnimation::add(ball, kSwingKey, back);
    };
    ui::PropertyAnimation::add(ball, kSwingKey, out);
}
