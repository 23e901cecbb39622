#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "services/balance/HsProfitRatePieWidgets.h"

// The balance screen as its storyboard scene lays it out, sized to the screen's width: the subscriber
// (phone, customer name, plan) on a white band, the ring gauge, a band of four figures (voice, text
// messages, data with its unit, caller ID) and the bill-detail and quick-charge buttons. Labels show
// placeholders until the screen fills them.
class BalanceSceneView : public ui::View {
public:
    // What a figure shows until its reply is in, and the data unit the layout gives.
    static constexpr const char* kNoFigure = "--";
    static constexpr const char* kDataUnit = "MB";

    static std::shared_ptr<BalanceSceneView> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class BalanceSceneView;
    };
    BalanceSceneView(Passkey, ui::Rect frame);

    const std::shared_ptr<HsProfitRatePieWidgets>& balanceV() const { return balanceV_; }
    const std::shared_ptr<ui::Label>& mobileLbl() const { return mobileLbl_; }
    const std::shared_ptr<ui::Label>& userNameLbl() const { return userNameLbl_; }
    const std::shared_ptr<ui::Label>& cardNameLbl() const { return cardNameLbl_; }
    const std::shared_ptr<ui::Label>& yuxinLbl() const { return yuxinLbl_; }
    const std::shared_ptr<ui::Label>& duanxinLbl() const { return duanxinLbl_; }
    const std::shared_ptr<ui::Label>& liuliangLbl() const { return liuliangLbl_; }
    const std::shared_ptr<ui::Label>& liuliangDescLbl() const { return liuliangDescLbl_; }
    const std::shared_ptr<ui::Label>& laixianLbl() const { return laixianLbl_; }
    const std::shared_ptr<ui::Label>& laixianDescLBl() const { return laixianDescLBl_; }
    const std::shared_ptr<ui::Button>& detailButton() const { return detailButton_; }
    const std::shared_ptr<ui::Button>& chargeButton() const { return chargeButton_; }

private:
    void buildSubscriberBand(double width);
    void buildFigureBand(double top, double width);
    void buildButtons(double top, double width);
    // A figure's column: its value label over its caption.
    std::shared_ptr<ui::Label> addFigure(const std::shared_ptr<ui::View>& band, ui::Rect column, const char* caption,
                                         std::shared_ptr<ui::Label>* captionLabel = nullptr);

    std::shared_ptr<HsProfitRatePieWidgets> balanceV_;
    std::shared_ptr<ui::Label> mobileLbl_;
    std::shared_ptr<ui::Label> userNameLbl_;
    std::shared_ptr<ui::Label> cardNameLbl_;
    std::shared_ptr<ui::Label> yuxinLbl_;
    std::shared_ptr<ui::Label> duanxinLbl_;
    std::shared_ptr<ui::Label> liuliangLbl_;
    std::shared_ptr<ui::Label> liuliangDescLbl_;
    std::shared_ptr<ui::Label> laixianLbl_;
    std::shared_ptr<ui::Label> laixianDescLBl_;
    std::shared_ptr<ui::Button> detailButton_;
    std::shared_ptr<ui::Button> chargeButton_;
};
