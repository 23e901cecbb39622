#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/FieldSlider.h"

// The card section of the card channels (phone recharge card, one-card): the card number, the card
// password (secure entry) and, under them, the captcha row (hidden until a captcha is needed), in one
// section of the given width; and what those screens do with it before and after an order. A screen
// keeps its section and connects its outlets to the section's views. Main thread only.
class CardEntrySection {
public:
    static constexpr double kHeight = 140;

    CardEntrySection(double width, const std::string& numberPlaceholder, const std::string& passwordPlaceholder);

    // Gives `screen` the section and its outlets (the captcha field's outlet is named per screen)
    // and runs `refresh` on a tap on the captcha image while the screen lives.
    template <class Screen>
    static void connect(const std::shared_ptr<CardEntrySection>& entry, const std::shared_ptr<Screen>& screen,
                        std::shared_ptr<ui::TextField> Screen::*captchaOutlet, void (Screen::*refresh)()) {
        screen->cardEntry = entry;
        screen->uiTxtCardId = entry->cardId_;
        screen->uiTxtPassword = entry->password_;
        (*screen).*captchaOutlet = entry->captcha_;
        screen->uiValidateView = entry->captchaRow_;
        screen->uiButtonValidate = entry->captchaImage_;
        ChannelNib::connect(entry->captchaImage_, screen, refresh);
    }

    const std::shared_ptr<ui::View>& section() const { return section_; }
    const std::shared_ptr<ui::TextField>& cardId() const { return cardId_; }
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::TextField>& captcha() const { return captcha_; }
    const std::shared_ptr<ui::View>& captchaRow() const { return captchaRow_; }
    const std::shared_ptr<ui::Button>& captchaImage() const { return captchaImage_; }

    // While one of the three fields is edited, `screenView` slides up by `distance`.
    void slideWhileEditing(const std::shared_ptr<ui::View>& screenView, double distance);
    // Toasts the first missing entry, in the order card number, password, captcha (only when one is
    // needed); true when all are there and the order may go.
    bool checkEntries(bool captchaNeeded) const;
    // Shows a new captcha of `host` on the image button (none when it could not be fetched) and
    // returns its random, which the order sends with the typed captcha.
    std::string renewCaptcha(const std::string& host) const;

private:
    std::shared_ptr<ui::View> section_;
    std::shared_ptr<ui::TextField> cardId_, password_, captcha_;
    std::shared_ptr<ui::View> captchaRow_;
    std::shared_ptr<ui::Button> captchaImage_;
    std::shared_ptr<FieldSlider> slider_;
};
