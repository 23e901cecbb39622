#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "sdk/channels/FieldSlider.h"
#include "sdk/channels/MessagePayOrderFormViewController.h"
#include "sdk/channels/OwnOrderReplies.h"
#include "sdk/widgets/ButtonDataObject.h"
#include "sdk/widgets/QuollCoinScreen.h"

// The pay centre's SMS pay channel (platform 203), from the interface file "iPhoneMessagePayView":
// it finds the SIM's carrier, shows the amounts the pay service offers for it with the carrier's
// purchase limits (shown, not enforced), creates an SMS order and opens the order form, which has
// the person send the pay text from the device's own number. China Mobile is refused at pay time.
// It reports no result to the rest of the system. Main thread only.
class MessageViewController : public QuollCoinScreen {
public:
    static constexpr const char* kNibName = "iPhoneMessagePayView";
    // Carrier kinds of the amounts and of the order.
    static constexpr int kLianTong = 0, kYiDong = 1, kDianXin = 2;
    // Kinds of the list request under way.
    static constexpr int kCardListFlag = 21, kPointQueryFlag = 25;
    static constexpr int kBackButtonTag = 1017;
    static constexpr int kLianTongSectionTag = 1019, kYiDongSectionTag = 1020, kDianXinSectionTag = 1021;
    static constexpr int kLianTongLabelTag = 1022, kYiDongLabelTag = 1023, kDianXinLabelTag = 1024;
    static constexpr int kLimitLabelTag = 1025;
    static constexpr double kSlideDistance = 50;

    MessageViewController();

    int nPayType = kYiDong;
    int httpFlag = 0;
    ButtonInfoMap pAllYiDongButtonInfoMap, pAllLianTongButtonInfoMap, pAllDianXinButtonInfoMap;
    // Card name and payment id of each card of the SMS card list, by its id in decimal.
    ButtonInfoMap pAllLianTongDianXinCardNameAndPlatId;
    std::optional<ButtonDataObject> curChooseButton;
    int nCurButtonTag = 0;
    float fPayMoney = 0;
    bool bNeedValidateImage = false;
    std::string nssUUID;
    std::string nssValidate;
    // The order form of the last accepted order.
    std::shared_ptr<MessagePayOrderFormViewController> uiWinSendMMS;

    // Outlets of the interface file.
    std::shared_ptr<ui::Label> uiLablePayValue, uiLabelLianTongDelta, uiLabelYiDongDelta, uiLabelDianXinDelta;
    std::shared_ptr<ui::Button> uiButtonPay, uiButtonValidate;
    std::shared_ptr<ui::View> uiLabelUserAllNotify, uiLabelPayInfoView, uiImageLine, uiValidateView;
    std::shared_ptr<ui::TextField> uiTxtValidate;
    std::shared_ptr<ui::SegmentedControl> uiSegment;

    void loadView() override;
    void viewDidLoad() override;
    // The list chain: China Mobile cards, SMS cards, then the points of the SMS cards.
    void requestFinished(const core::Value& reply);
    void requestFailed();
    void SerializeYiDongButtonInfo(const core::Value& cards);
    void SendLianTongDianXinRequest2(const core::Value& cards);
    void SerializeLianTongDianXinButtonInfo(const core::Value& pairs);
    void cookLianTongButton();
    void cookYiDongButton();
    void cookDianXinButton();
    void cookButtons(const ButtonInfoMap& cards);
    void cookNoCardLabel();
    void chooseDefaultView();
    void segmentValueChange();
    void chooseQuollCoin(const std::shared_ptr<ui::View>& button) override;
    void requestValidateImage();
    void refreshValidateImage();
    void startMessagePay();
    void getOrderFormInfo();
    void getOrderFormInfoFailed();
    void cookOrderFormTitle();
    // "Pay" on the order screen of a China Mobile order: the composer opens for the current order.
    void loadPayMentView();
    void backToPayWayWindow();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    ButtonInfoMap* mapOf(int payType);
    void sendList(const std::string& url);
    void cookCarrier(int payType);
    // The form of the order-screen path, kept until its composer has reported.
    std::shared_ptr<MessagePayOrderFormViewController> composerForm_;
    // The amount buttons on screen, of whichever carrier was built last.
    std::vector<std::shared_ptr<ui::Button>> amountButtons_;
    std::shared_ptr<FieldSlider> fieldSlider_;
    OwnOrderReplies orderReplies_;
    core::Observation loadPayment_;
};
