#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The account tab's header as its storyboard scene lays it out: the upper part shows either the
// signed-in panel (phone, customer name, card name) or the signed-out panel (sign-in button), with a
// mask button over it; the lower strip shows the virtual-currency balance, the consumption and the
// top-up button in three columns split by one-pixel lines. The parts are placed as fractions of the
// header's size on every layout. The screen decides what the parts show and do.
class AccountHeaderView : public ui::View {
public:
    // What the amounts show while nobody is signed in.
    static constexpr const char* kNoAmount = "--- 栗栗币";

    static std::shared_ptr<AccountHeaderView> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class AccountHeaderView;
    };
    AccountHeaderView(Passkey, ui::Rect frame);

    const std::shared_ptr<ui::View>& userInfoV() const { return userInfoV_; }
    const std::shared_ptr<ui::View>& unLoginedV() const { return unLoginedV_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& maskButton() const { return maskButton_; }
    const std::shared_ptr<ui::Button>& chargeButton() const { return chargeButton_; }
    const std::shared_ptr<ui::Label>& mobileLbl() const { return mobileLbl_; }
    const std::shared_ptr<ui::Label>& userNameLbl() const { return userNameLbl_; }
    const std::shared_ptr<ui::Label>& cardNameLbl() const { return cardNameLbl_; }
    const std::shared_ptr<ui::Label>& yueBBBLbl() const { return yueBBBLbl_; }
    const std::shared_ptr<ui::Label>& xiaofeiBBBLbl() const { return xiaofeiBBBLbl_; }
    const std::shared_ptr<ui::View>& bus1() const { return bus1_; }
    const std::shared_ptr<ui::View>& line1() const { return line1_; }
    const std::shared_ptr<ui::View>& line2() const { return line2_; }
    const std::shared_ptr<ui::ActivityIndicator>& activityV() const { return activityV_; }

    // A refresh empties the balance while it is on its way and then shows the balance it brought,
    // or, when it brought none, the figure from before it: so the balance is never blank beside a
    // consumption figure the refresh left as it was.
    void clearBalanceForRefresh();
    void showRefreshedBalance(const std::optional<std::string>& text);

    void layoutSubviews() override;

private:
    void buildPanels();
    void buildAmountStrip();
    void layoutPanels(double width, double height);
    void layoutAmountStrip(double width, double top, double height);

    std::shared_ptr<ui::View> userInfoV_;
    std::shared_ptr<ui::View> unLoginedV_;
    std::shared_ptr<ui::ImageView> signedInAvatar_;
    std::shared_ptr<ui::ImageView> signedOutAvatar_;
    std::shared_ptr<ui::Label> signedOutTitle_;
    std::shared_ptr<ui::Label> signedOutHint_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Button> maskButton_;
    std::shared_ptr<ui::Label> mobileLbl_;
    std::shared_ptr<ui::Label> userNameLbl_;
    std::shared_ptr<ui::Label> cardNameLbl_;
    std::shared_ptr<ui::ActivityIndicator> activityV_;

    std::shared_ptr<ui::View> strip_;
    std::shared_ptr<ui::View> bus1_;
    std::shared_ptr<ui::View> bus2_;
    std::shared_ptr<ui::Label> balanceCaption_;
    std::shared_ptr<ui::Label> consumptionCaption_;
    std::shared_ptr<ui::Label> yueBBBLbl_;
    std::shared_ptr<ui::Label> xiaofeiBBBLbl_;
    std::string balanceBeforeRefresh_;
    std::shared_ptr<ui::Button> chargeButton_;
    std::shared_ptr<ui::View> line1_;
    std::shared_ptr<ui::View> line2_;
};
