#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "sdk/channels/CardEntrySection.h"
#include "sdk/channels/OwnOrderReplies.h"
#include "sdk/paycentre/RechargeCardOutlets.h"

// The pay centre's one-card channel (platform 100), from the interface file
// "iPhoneQuollOneCardPayView": the card number and password of the maker's prepaid card (and a
// captcha when the card service wants one) go with the paying account to the card service as one
// order; the service's answer is shown as a toast. The pay centre lays its view over its own and
// may relabel it as the virtual-currency recharge card. Main thread only.
class QuollOneCardPayViewController : public ui::ViewController, public RechargeCardOutlets {
public:
    static constexpr const char* kNibName = "iPhoneQuollOneCardPayView";
    static constexpr int kBackButtonTag = 1013;
    static constexpr int kAccountLabelTag = 1028;
    // How far the view slides up while a field is edited.
    static constexpr double kSlideDistance = 70;

    QuollOneCardPayViewController();

    bool bNeedValidateImage = false;
    // The random of the captcha on display.
    std::string nssUUID;

    // Outlets of the interface file (the card number, password and title are RechargeCardOutlets');
    // the card fields and the captcha row are those of its card section.
    std::shared_ptr<CardEntrySection> cardEntry;
    std::shared_ptr<ui::TextField> uiTxtValidate;
    std::shared_ptr<ui::Button> uiBtnPay, uiButtonValidate;
    std::shared_ptr<ui::View> uiValidateView, uiCommonInfoView;
    std::shared_ptr<ui::Label> uiLabelAccountDiscription, uiLabelAccount;

    void viewDidLoad() override;
    // Asks the card service whether a captcha is needed, on the turn after the view loaded.
    void delayLoadValidateImage();
    void requestValidateImage();
    void refreshValidateImage();
    void startPayQuollOneCard();
    void getPayInfoSuccess();
    void getPayInfoFailed();
    void backToPayWayWindow();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    OwnOrderReplies orderReplies_;
};
