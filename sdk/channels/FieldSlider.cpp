#include "sdk/channels/FieldSlider.h"

#include "sdk/channels/ChannelViews.h"

void FieldSlider::textFieldDidBeginEditing(ui::TextField&) { ChannelViews::slideView(screenView_.lock(), -distance_); }

void FieldSlider::textFieldDidEndEditing(ui::TextField&) { ChannelViews::slideView(screenView_.lock(), 0); }

bool FieldSlider::textFieldShouldReturn(ui::TextField& field) {
    if (onReturn_) onReturn_(field);
    field.resignFirstResponder();
    return true;
}
