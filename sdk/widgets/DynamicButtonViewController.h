#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "sdk/widgets/ButtonDataObject.h"
#include "sdk/widgets/QuollCoinScreen.h"

// Builds the amount grid of a channel screen: a frame label (tag 999) and three 60-point buttons a
// row, one per card whose amount is showable (a finite number an int holds); fills the screen's card
// map and chooses the first card. Used for one build.
class DynamicButtonViewController {
public:
    static constexpr int kFrameLabelTag = 999;
    static constexpr int kSeparatorTag = 2014;

    // A grid button for a card with showable money: its whole amount over its currency name in
    // black, inside a margin, and the card's id as its tag.
    static std::shared_ptr<ui::Button> amountButton(const ButtonDataObject& card, ui::Rect frame);

    void initiPhoneBackgroundLabelPosition(float x, float y, float height, float width);
    // Kept for the caller's sake: every device builds with the phone frame.
    void initiPadBackgroundLabelPosition(float x, float y, float height, float width);

    void cookButtons(const core::Value& cards, ButtonInfoMap& allButtonInfoMap,
                     const std::shared_ptr<QuollCoinScreen>& payViewController);

    // The price of the first card after the build; 0 when there were none.
    float fPayMoney() const { return fPayMoney_; }

private:
    float fiPhoneX_ = 0, fiPhoneY_ = 0, fiPhoneHeigh_ = 0, fiPhoneWeigh_ = 0;
    float fiPadX_ = 0, fiPadY_ = 0, fiPadHeigh_ = 0, fiPadWeigh_ = 0;
    float fPayMoney_ = 0;
};
