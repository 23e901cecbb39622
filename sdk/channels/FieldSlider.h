#pragma once

#include <functional>
#include <memory>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// Keeps the field being edited above the keyboard: while one of its fields is edited the screen's
// view slides up by a fixed distance, and back when editing ends; Return ends editing. The fields
// hold it weakly as their delegate, so the screen keeps it. Main thread only.
class FieldSlider : public ui::TextFieldDelegate {
public:
    FieldSlider(std::weak_ptr<ui::View> screenView, double distance, std::function<void(ui::TextField&)> onReturn = {})
        : screenView_(std::move(screenView)), distance_(distance), onReturn_(std::move(onReturn)) {}

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    std::weak_ptr<ui::View> screenView_;
    double distance_;
    std::function<void(ui::TextField&)> onReturn_;
};
