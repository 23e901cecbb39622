#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/core/XmlParserDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/LTInterfaceDelegate.h"

// The order confirmation of a payment an operator page starts, from the interface file
// "payOrderViewController". Its start button hands the order to the Alipay app (platform "200") or
// to the bank-card plug-in ("198"); the outcome leaves only as the notifications in
// PayNotifications.h. Main thread only.
class payOrderViewController : public ui::ViewController,
                               public vendor::LTInterfaceDelegate,
                               public core::XmlParserDelegate {
public:
    static constexpr const char* kNibName = "payOrderViewController";
    static constexpr const char* kAlipayPlatform = "200";
    static constexpr const char* kCardPluginPlatform = "198";
    static constexpr const char* kReturnSchemePrefix = "AlipayQuollLYPay";

    // The order as the pay entry gave it.
    struct Order {
        std::optional<std::string> account, productname, orderno, ordermoney, ordersource, platform;
    };

    payOrderViewController();

    void payOrderInit(std::optional<std::string> account, std::optional<std::string> productName,
                      std::optional<std::string> orderNo, std::optional<std::string> orderMoney,
                      std::optional<std::string> orderSource, std::optional<std::string> platform);
    const Order& order() const { return order_; }
    // The SDK's platform id, which names the scheme the Alipay app returns on.
    void setReturnPlatformId(std::optional<std::string> platformId) { returnPlatformId_ = std::move(platformId); }
    // "AlipayQuollLYPay" followed by the platform id, if any.
    std::string returnScheme() const;

    // Outlets of the interface file.
    std::shared_ptr<ui::Label> orderNo, product, productAccount, payMoney, needPayMoney;
    std::shared_ptr<ui::ImageView> lineImageView1, lineImageView2, lineImageView3, lineImageView4, lineImageView5;
    std::shared_ptr<ui::ImageView> titleBackGroundImage;
    std::shared_ptr<ui::Button> startButton, goBackButton;

    void viewDidLoad() override;
    void startButtonAction();
    void gobackButtonAction();
    void closeOrderView();
    void gotoAlipay();
    void gotoYinlian();

    // The bank-card plug-in's result.
    void returnWithResult(const std::string& result) override;
    void praseXML(const std::string& xml);

    void parserDidStartDocument() override;
    void didStartElement(const std::string& name, const Attributes& attributes) override;
    void foundCharacters(const std::string& text) override;
    void didEndElement(const std::string& name) override;
    void parserDidEndDocument() override;

private:
    void alipayFinished(const core::Value& resultDic);

    Order order_;
    std::optional<std::string> returnPlatformId_;
    core::Observation closeObservation_;
    // The plug-in result being read: the record, and the value element under way with its text.
    std::optional<core::Value> rootDic_;
    std::optional<std::string> currentElement_;
    std::string currentValue_;
};
