#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// The SDK's full-screen wait indicator: seven balls in a row whose outer two swing in turn like a
// Newton's cradle, faint mirror balls below that slide along, and the caption "请稍等...".
// Animates from creation until stopAnimating; its owner removes it. Main thread only.
class PendulumView : public ui::View {
public:
    static constexpr int kBallCount = 7;
    static constexpr double kBallSize = 14;
    static constexpr double kHalfSwingSeconds = 0.2;
    static constexpr ui::Color defaultBallColor() { return {0.47, 0.6, 0.89, 1}; }

    struct Private {};
    PendulumView(const Private&, ui::Rect frame, ui::Color ballColor);
    // Builds the view and starts its swing chain.
    static std::shared_ptr<PendulumView> create(ui::Rect frame, ui::Color ballColor = defaultBallColor());

    void startAnimating();
    // The half-swing in progress finishes; no further one starts.
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // Moves the point a view turns about (in parts of its bounds) without moving it on screen.
    void setAnchorPoint(ui::Point anchor, ui::View& view);

    const std::vector<std::shared_ptr<ui::View>>& balls() const { return balls_; }
    const std::shared_ptr<ui::View>& leftBall() const { return balls_.front(); }
    const std::shared_ptr<ui::View>& rightBall() const { return balls_.back(); }
    const std::vector<std::shared_ptr<ui::View>>& reflectionBalls() const { return reflectionBalls_; }
    const std::shared_ptr<ui::View>& leftReflectionBall() const { return reflectionBalls_.front(); }
    const std::shared_ptr<ui::View>& rightReflectionBall() const { return reflectionBalls_.back(); }
    ui::Color ballColor() const { return ballColor_; }
    float offset() const { return offset_; }
    void setOffset(float offset) { offset_ = offset; }

private:
    enum class Side { Left, Right };

    std::shared_ptr<ui::View> makeBall(ui::Rect frame) const;
    void createBalls();
    void createReflection();
    void pendulate(Side side, unsigned chain);
    // Turns the view by `radians` about its anchor point.
    void setRotation(ui::View& view, double radians);

    ui::Color ballColor_;
    float offset_ = 28;
    bool animating_ = false;
    bool shouldAnimate_ = false;
    // A chain whose number is no longer current ends quietly, so a restart never runs two chains.
    unsigned chain_ = 0;
    std::vector<std::shared_ptr<ui::View>> balls_;
    std::vector<std::shared_ptr<ui::View>> reflectionBalls_;
    std::map<const ui::View*, ui::Point> anchors_;
};
