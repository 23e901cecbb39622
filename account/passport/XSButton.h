#pragma once

#include <cstdint>

#include "platform/ui/Button.h"

// A button that knows which row of a list it belongs to (the delete buttons of the remembered-accounts
// drop-down).
class XSButton : public ui::Button {
public:
    using ui::Button::Button;

    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }

private:
    int32_t index_ = 0;
};
