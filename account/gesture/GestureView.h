#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/gesture/PasswordButton.h"
#include "account/gesture/gestureViewDelegate.h"
#include "platform/ui/View.h"

// The transparent pad laid exactly over the nine points: it follows one finger, enters each point
// the finger passes (once), draws the lines between them and on to the finger, and when the finger
// lifts clears itself and hands the pattern to its delegate by its style. A point's digit is its
// index in `buttonArray`, and a point is found by its frame, so the points' frames must be in this
// view's coordinates. Main thread only.
class GestureView : public ui::View {
public:
    static constexpr std::int64_t kStyleVerification = 0;
    // The old pattern is asked before a change or a switch-off.
    static constexpr std::int64_t kStyleReset = 1;
    // A new pattern is entered.
    static constexpr std::int64_t kStyleInitialization = 2;

    explicit GestureView(ui::Rect frame);

    const std::vector<std::shared_ptr<PasswordButton>>& buttonArray() const { return buttonArray_; }
    void setButtonArray(std::vector<std::shared_ptr<PasswordButton>> buttons) { buttonArray_ = std::move(buttons); }
    std::int64_t style() const { return style_; }
    void setStyle(std::int64_t style) { style_ = style; }
    // Held weakly.
    void setGestureViewDelegate(std::weak_ptr<::gestureViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The delegate's last answer; true at every touch-down.
    bool success() const { return success_; }
    // The digits of the points entered so far in the gesture under way.
    std::string enteredPattern() const;

    // Clears the pad: nothing entered, every point plain.
    void enterArgin();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    // A cancelled gesture is dropped: the pad is cleared and nobody is asked.
    void touchesCancelled(const std::vector<ui::Touch>& touches) override;
    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;

private:
    struct EnteredPoint {
        std::size_t index;
        ui::Point center;
    };

    void askDelegate(const std::string& pattern);

    std::vector<std::shared_ptr<PasswordButton>> buttonArray_;
    std::int64_t style_ = kStyleVerification;
    std::weak_ptr<::gestureViewDelegate> delegate_;
    std::vector<EnteredPoint> entered_;
    std::vector<bool> isEntered_;
    ui::Point fingerPosition_;
    bool success_ = true;
};
