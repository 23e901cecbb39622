#pragma once

#include "platform/ui/View.h"

// One point of the gesture pad: a grey ring, or an orange ring with an inner ring and a centre dot
// while it is entered in the pattern being drawn. Transparent; it takes no touches itself (the pad's
// GestureView over it does).
class PasswordButton : public ui::View {
public:
    explicit PasswordButton(ui::Rect frame);

    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // The point's result mark; true is the plain look and the only value the pad sets.
    bool success = true;

    void drawRect(ui::DrawingContext& context, ui::Rect rect) override;

private:
    bool selected_ = false;
};
