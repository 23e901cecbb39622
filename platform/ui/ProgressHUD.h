#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressHUDMode { Indeterminate, Determinate, AnnularDeterminate, DeterminateHorizontalBar, CustomView, Text };

// A progress indicator laid over a view: it covers the view and takes its touches, and shows a
// rounded box with a spinner, a progress ring, a view of the caller's own or text only, a label
// and a details label. Hiding fades it out (0.3 seconds on the run loop's clock when animated);
// a HUD told to remove itself leaves its view once hidden.
class ProgressHUD : public View {
public:
    static constexpr double fadeDuration = 0.3;

    // A new HUD covering the view, added on top and shown; it removes itself when hidden.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // The top-most HUD on the view that is not already going, or nothing.
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    // Hides HUDForView; answers whether there was one.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);

    explicit ProgressHUD(Rect frame);
    ~ProgressHUD() override;

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return detailsLabelText_; }
    void setDetailsLabelText(std::string text);
    double progress() const { return progress_; }
    void setProgress(double progress);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    bool removeFromSuperViewOnHide = false;
    Color boxColor{0, 0, 0, 0.8};
    double margin = 20;
    // Run once the HUD is hidden (after the fade).
    std::function<void()> completionBlock;

    void show(bool animated);
    void hide(bool animated);
    // Hides after the delay on the run loop's clock; a later call replaces an earlier one.
    void hide(bool animated, double afterDelay);
    // True from the start of hiding on.
    bool isHiding() const { return hiding_; }

    std::shared_ptr<Label> label();
    std::shared_ptr<Label> detailsLabel();
    // The box the content sits in.
    Rect boxRect() const { return box_; }

    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    void attachParts();
    void done();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::string labelText_;
    std::string detailsLabelText_;
    double progress_ = 0;
    std::shared_ptr<View> customView_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    core::DelayedCall delayedHide_;
    Rect box_;
    bool hiding_ = false;
};

}  // namespace ui
