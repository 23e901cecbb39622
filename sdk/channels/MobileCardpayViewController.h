#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/channels/CardEntrySection.h"
#include "sdk/channels/GridButtons.h"
#include "sdk/channels/OwnOrderReplies.h"
#include "sdk/widgets/ButtonDataObject.h"
#include "sdk/widgets/QuollCoinScreen.h"

// The pay centre's phone recharge-card channel (platform 181), from the interface file
// "iPhoneMobileCardPayView": the person picks the face value of a phone recharge card from the
// amount grid, types its number and password (and a captcha when the pay service wants one), and
// the screen sends them as one order; the service charges the card and its answer is shown as a
// toast. There is no order screen. Main thread only.
class MobileCardpayViewController : public QuollCoinScreen {
public:
    static constexpr const char* kNibName = "iPhoneMobileCardPayView";
    static constexpr int kChannel = 181;
    static constexpr int kCardListFlag = 23;
    static constexpr int kBackButtonTag = 1013;
    static constexpr int kAccountLabelTag = 1028;
    // The three sections stacked under the amount grid.
    static constexpr int kAmountSectionTag = 2015, kCardSectionTag = 2016, kDetailSectionTag = 2017;
    static constexpr double kSlideDistance = 150;

    MobileCardpayViewController();

    int httpFlag = 0;
    ButtonInfoMap pAllButtonInfoMap;
    std::optional<ButtonDataObject> curChooseButton;
    float fPayMoney = 0;
    bool bNeedValidateImage = false;
    std::string nssUUID;

    // Outlets of the interface file; the card fields and the captcha row are those of its card section.
    std::shared_ptr<CardEntrySection> cardEntry;
    std::shared_ptr<ui::TextField> uiTxtCardId, uiTxtPassword, uitxtValidate;
    std::shared_ptr<ui::Button> uiButtonValidate, uiBtnPay;
    std::shared_ptr<ui::Label> uiLablePayValue, uiLabelAccount;
    std::shared_ptr<ui::View> uiCommonInfoView, uiShowRMBView, uiIdAndPasswordView, uiValidateView;

    void loadView() override;
    void viewDidLoad() override;
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void adjustPayView();
    void requestValidateImage();
    void uiRefreshValidateImage();
    void chooseQuollCoin(const std::shared_ptr<ui::View>& button) override;
    void startMobileCardPay();
    void getPayInfoSuccess();
    void getPayInfoFailed();
    void backToPayWayWindow();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    OwnOrderReplies orderReplies_;
    GridButtons gridButtons_;
};
