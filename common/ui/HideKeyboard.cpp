/*
 * Attaches a tap recognizer to a view that makes a text field or text view resign first responder,
 * through one template shared by both overloads.
 */
#include "common/ui/HideKeyboard.h"

#include "platform/ui/TapGestureRecognizer.h"

namespace {

template <class Field>
void addHidingTap(const std::shared_ptr<Field>& field, const std::shared_ptr<ui::View>& view) {
    // A null field or null view adds nothing; every other call adds a further recognizer.
    if (!field || !view) return;
    std::weak_ptr<Field> weak = field;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto f = weak.lock()) HideKeyboard::doHideKeyboard(*f);
    });
    tap->cancelsTouchesInView = false;
    view->addGestureRecognizer(tap);
}

}  // namespace

void HideKeyboard::hideKeyboard(const std::shared_ptr<ui::TextField>& field, const std::shared_ptr<ui::View>& view) {
    addHidingTap(field, view);
}

void HideKeyboard::hideKeyboard(const std::shared_ptr<ui::TextView>& textView, const std::shared_ptr<ui::View>& view) {
    addHidingTap(textView, view);
}
