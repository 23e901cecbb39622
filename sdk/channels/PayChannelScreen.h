#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/channels/GridButtons.h"
#include "sdk/paycentre/OrderAmount.h"
#include "sdk/widgets/ButtonDataObject.h"
#include "sdk/widgets/QuollCoinScreen.h"

class CaptchaRow;
struct ChannelNib;
class OrderViewController;

// What the channel screens of the pay centre share: the amount-card query and its grid, the unit
// card a typed amount is ordered under, the captcha decision and row, the amount checks, the plain
// order create and its reply, and the keyboard handling of their fields. A channel screen sequences
// these pieces as its own reply handlers want; it supplies the view (its nib) and the outlets.
//
// Replies reach the screen only while it lives: requests and notifications hold it weakly.
// Main thread only.
class PayChannelScreen : public QuollCoinScreen, public ui::TextFieldDelegate {
public:
    static constexpr int kCardQueryFlag = 17;
    static constexpr int kAccountLabelTag = 1028;
    static constexpr int kPayAreaTag = 1234;
    static constexpr int kFreeAmountFieldTag = 20001;

    // How the grid shows the chosen card, and how the pay value reads after a later choice.
    enum class ChoiceLook { images, colours };

    // Frame of the grid's frame label: x, y, height, width (the builder's order).
    struct GridFrame {
        float x, y, height, width;
    };

    ButtonInfoMap pAllButtonInfoMap;
    // The chosen card; nothing before the first choice.
    std::optional<ButtonDataObject> clickObject;
    // The unit card: typed amounts are ordered as so many of it.
    std::optional<ButtonDataObject> firstObject;
    float fPayMoney = 0;
    int httpFlag = 0;
    // A captcha goes with the order.
    bool isNeed = false;
    // The amount comes from a grid button, not from the free-amount field.
    bool ischoose = true;
    std::shared_ptr<ui::TextField> m_field;
    std::string m_payUUID;
    std::string m_yzNo;
    // The order screen while it is shown.
    std::shared_ptr<OrderViewController> orderView;

    // Outlets of every channel nib (ChannelNib); a screen without a free amount leaves
    // pmoneyTextfile and its backgrounds empty.
    std::shared_ptr<ui::Label> uiLabelNeed, uiLablePayValue, uiLableUnit, uiLabelAccountDiscription, uiLabelAccount,
        uiLabelAccountBackground;
    std::shared_ptr<ui::Button> uiBtnPay;
    std::shared_ptr<ui::ActivityIndicator> loadingview;
    std::shared_ptr<ui::TextField> pmoneyTextfile;
    std::shared_ptr<ui::ImageView> userbackgroundImage, pmbackgroundImage;
    // Takes the outlets above from the nib's common views.
    void takeOutlets(const ChannelNib& nib);

    // The grid's buttons and the grid's first choice call this.
    void chooseQuollCoin(const std::shared_ptr<ui::View>& button) override;
    // The amount-card query for the pay context's channel, under the overlay; its reply reaches
    // requestFinished while httpFlag still holds `flag`.
    void requestCoinBtn(int flag = kCardQueryFlag);
    // A new captcha row with a new random, over the earlier ones; its field and random are the
    // ones the order sends.
    void getYanzhengMaQuest();

    // The view of the screen's nib.
    void loadView() override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // The amount-card reply (the overlay already gone) as an object, or nothing when it was no JSON
    // object; and a transport failure. Only the query of this screen's `httpFlag` gets here.
    virtual void requestFinished(const std::optional<core::Value>& reply) = 0;
    // Removes the overlay and toasts "网络连接超时!" 20 points above the bottom.
    virtual void requestFailed();
    // Clears the pay area's background and places it: on a tablet 400 points below the grid's top
    // edge, on a phone at the bottom (10 points up on a short screen, else 50).
    virtual void adjustPayView();

    // The grid buttons, in the order the grid made them.
    std::vector<std::shared_ptr<ui::Button>> gridButtons() const;

    // Whether the free-amount field holds more than blanks: then the typed text, not the chosen card,
    // is what is ordered.
    bool hasFreeAmount() const;
    // The toast that refuses the amount on show, or nothing when it may be ordered. A typed amount is
    // read as the figure it is (OrderAmount::readTyped): one with a fraction must be whole yuan, a
    // negative figure or a text with no figure is no amount, and whole yuan are the amount checked
    // and ordered. The amount must be one OrderAmount takes and at least the pay context's least
    // charge.
    std::optional<std::string> amountRefusal() const;

protected:
    // `choiceFormat` shows the price of a card chosen on the grid ("%.2f", "%.1f").
    PayChannelScreen(std::string nibName, ChoiceLook look, const char* choiceFormat);

    // What every channel does as its view loads: the view fills the screen, the account row names
    // the pay account, the amount cards are asked for, and the order replies and the order screen's
    // "pay" of this channel (`handOffNotification`, which runs handOff) are observed. A free-amount
    // field gets the screen as its delegate.
    void loadChannel(const char* handOffNotification);
    // The order screen's "pay": the channel hands the current order on.
    virtual void handOff() {}
    // Height of the grid's frame label; 0 before the grid is built.
    double gridHeight();

    // The first card leaves `cards` to become the unit card when its "MONEY" reads as 1.
    void takeUnitCard(core::Value& cards);
    // Builds the grid into the view and keeps its price as fPayMoney ("%.2f" on the pay value).
    void buildGrid(const core::Value& cards, GridFrame phone, GridFrame pad);
    // Asks the pay service whether a captcha is wanted; builds the row when it is.
    void decideCaptcha();
    // The amount-card reply of a channel with a free amount: a failure or a refusal is told; else the
    // unit card is taken, the grid is built with its top at `phoneGridTop` on a phone (no grid means
    // the unit card is the choice), the captcha is decided and the pay area placed.
    void takeAmountCards(const std::optional<core::Value>& reply, float phoneGridTop);

    // The pay value label's text for an amount.
    static std::string formatAmount(const char* format, double amount);

    // The plain order create for the chosen card, or for the typed amount as units of the unit
    // card. Shows the overlay and takes the captcha text first.
    void sendPlainOrder();
    // The pay button of a channel with a free amount: the amount checks (a refusal is a toast 10
    // points above the bottom), then the plain order.
    void payCheckedAmount();
    // Observes the order replies: the common reply pattern and the transport failure.
    void observeOrders();
    // A created order: by default the order screen over this screen's view, kept as orderView.
    virtual void orderCreated();

    // The amount to pay as the free-amount field reads: the typed whole yuan as the order carries
    // them ("050" shows 50.00), nothing for a text that is no whole yuan, or 0.00 once it holds
    // blanks only while no grid card stands behind it.
    void showTypedAmount(const ui::TextField& field);

    // Closes the keyboard of both fields.
    void endFieldEditing();

    // Editing the free amount gives up the grid's choice even when the grid has no buttons, so that
    // an amount typed and cleared again shows 0.00 rather than the cleared amount.
    bool typingAlwaysLeavesTheGrid_ = false;

    std::vector<core::Observation> observations_;

private:
    // The free-amount field as read; blank without the field.
    OrderAmount::Typed typedAmount() const;
    void sendCardQuery();
    void getOrderInfoBack();
    void getOrderInfoFailed();
    void showChoiceLook(const std::shared_ptr<ui::View>& chosen);

    std::string nib_;
    ChoiceLook look_;
    const char* choiceFormat_;
    std::shared_ptr<CaptchaRow> captchaRow_;
    // This screen sent the order whose reply is awaited.
    bool orderPending_ = false;
    GridButtons grid_;
};
