#include "sdk/channels/FieldSlider.h"

#include "platform/ui/Keyboard.h"
#include "sdk/channels/ChannelViews.h"

// The screen makes room for the on-screen keyboard; a keyboard of the person's own takes none.
void FieldSlider::textFieldDidBeginEditing(ui::TextField&) {
    if (ui::Keyboard::showsOnScreen()) ChannelViews::slideView(screenView_.lock(), -distance_);
}

void FieldSlider::textFieldDidEndEditing(ui::TextField&) { ChannelViews::slideView(screenView_.lock(), 0); }

bool FieldSlider::textFieldShouldReturn(ui::TextField& field) {
    if (onReturn_) onReturn_(field);
    field.resignFirstResponder();
    return true;
}
