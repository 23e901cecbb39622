#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight,
};

// How a view follows its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionCurveEaseInOut = 0,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionAllowUserInteraction = 1 << 1,
};

// A rectangle on screen and the root of everything shown. Views are made with std::make_shared;
// a view owns its subviews and knows its superview weakly. The hierarchy, the geometry and every
// visual property are plain readable state, so the renderer can walk any tree.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(Rect frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is in the superview's bounds coordinates; the bounds origin is the
    // offset of this view's own content (a scroll view's content offset).
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBounds(Rect bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    // Drawn about the centre; frames and hit testing ignore it.
    const AffineTransform& transform() const { return transform_; }
    void setTransform(AffineTransform t);

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds the view on top; a view already somewhere else (or here) is moved, never duplicated.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOfView(const View* view) const;
    // This view or the first of its descendants (depth first, back to front) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // The topmost ancestor (this view when it has no superview).
    std::shared_ptr<View> rootView();
    const View* rootView() const;
    // The window this view is in, or nothing.
    std::shared_ptr<Window> window() const;
    // The controller whose view this is (set by the controller), and the nearest one up the chain.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    std::shared_ptr<ViewController> enclosingViewController() const;

    // Look.
    int tag = 0;
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    // Unset means inherited from the superview (a system blue at the root).
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = color; setNeedsDisplay(); }
    bool userInteractionEnabled = true;
    bool exclusiveTouch = false;
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    ContentMode contentMode = ContentMode::ScaleToFill;
    unsigned autoresizingMask = AutoresizingNone;
    bool autoresizesSubviews = true;
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Layout: setNeedsLayout asks for a layoutSubviews pass on the run loop; layoutIfNeeded runs
    // the pending passes of this view and its subtree at once.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return size.width == 0 && size.height == 0 ? frame_.size : size; }
    void sizeToFit();

    // Drawing: drawRect records what the view draws itself, in its bounds coordinates.
    virtual void drawRect(DrawingContext& context, Rect rect);
    // Asks for the view to be drawn again (and counts a change of the screen: ViewTreeRevision).
    void setNeedsDisplay();
    int displayRequests() const { return displayRequests_; }
    // The view's own drawing over its bounds, recorded.
    DrawingContext recordDrawing();

    // Coordinates. A null view means the root of this tree (the window).
    Point convertPointToRoot(Point p) const;
    Point convertPointFromRoot(Point p) const;
    Point convertPoint(Point p, const View* toView) const;
    Point convertPointFromView(Point p, const View* fromView) const;
    Rect convertRect(Rect r, const View* toView) const;

    // Hit testing in this view's bounds coordinates: hidden, nearly transparent or non-interactive
    // views (and disabled controls) take no touches; the front-most subview that does wins.
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const { return bounds().contains(p); }
    virtual bool acceptsTouches() const;

    // Touches; by default they go up to the owning controller, then to the superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // First responder (the view the keyboard types into); one for the whole process.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // True while the first responder resigns because another view is taking its place.
    static bool isHandingOverFirstResponder();
    // Resigns the first responder when it is this view or inside it; `force` ignores a refusal.
    bool endEditing(bool force);

    // Animations: the end state is applied at once; the completion runs (finished = true) after
    // delay + duration on the main run loop's clock.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    // Named animation blocks: changes between begin and commit are applied at once; the did-stop
    // handler runs with the name after the delay and duration.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(unsigned curveOption);
    static void setAnimationDidStopHandler(std::function<void(const std::string& name, bool finished)> handler);
    static void commitAnimations();

    // Hooks.
    virtual void willMoveToSuperview(const std::shared_ptr<View>& /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>& /*subview*/) {}
    virtual void willRemoveSubview(const std::shared_ptr<View>& /*subview*/) {}

private:
    friend class ViewController;
    void detachFromSuperview();
    void notifyMovedToWindow();
    void resizeSubviews(Size oldSize);
    void scheduleLayout();

    Rect frame_;
    Point boundsOrigin_;
    AffineTransform transform_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<ViewController> viewController_;
    bool hidden_ = false;
    double alpha_ = 1.0;
    Color backgroundColor_ = Color::clearColor();
    std::optional<Color> tintColor_;
    Layer layer_;
    bool needsLayout_ = true;
    bool layoutScheduled_ = false;
    int displayRequests_ = 0;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace ui
