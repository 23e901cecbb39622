#pragma once

#include <memory>

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

// Closes a field's keyboard when the user taps elsewhere on a view.
class HideKeyboard {
public:
    // A single tap on `view` (which still gets its own touches) ends the field's editing. The
    // field is held weakly.
    static void hideKeyboard(const std::shared_ptr<ui::TextField>& field, const std::shared_ptr<ui::View>& view);
    static void hideKeyboard(const std::shared_ptr<ui::TextView>& textView, const std::shared_ptr<ui::View>& view);
    // The field gives up the keyboard.
    static void doHideKeyboard(ui::TextField& field) { field.resignFirstResponder(); }
    static void doHideKeyboard(ui::TextView& textView) { textView.resignFirstResponder(); }
};
