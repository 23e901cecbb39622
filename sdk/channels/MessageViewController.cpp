/*
 * Runs the SMS pay screen. It fetches two channels' amount cards, sorts them into per-carrier
 * maps, builds a grid of amount buttons for one carrier, and places an SMS pay order for the
 * chosen card. httpFlag and nPayType tell requestFinished which reply it is reading. The chain is:
 * the kYiDongChannel list, then the kSmsChannel list, whose card ids feed a point query that fills
 * the kLianTong and kDianXin maps. cookCarrier rebuilds the grid from one map, chooseQuollCoin
 * tracks the pick, and startMessagePay sends the order. Its reply opens either the order screen or
 * a MessagePayOrderFormViewController.
 */
#include "sdk/channels/MessageViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/device/DeviceInfo.h"
#include "platform/net/Url.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelOrder.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/channels/PayListRequest.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/paycentre/CaptchaRow.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/widgets/DynamicButtonViewController.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

using Screen = MessageViewController;

// The first list fetched; its cards go straight into the kYiDong map.
constexpr int kYiDongChannel = 202;
// The second list fetched; its card ids feed the point query.
constexpr int kSmsChannel = 203;
// startMessagePay refuses to order when the SIM reports this value; chooseDefaultView maps the
// same value to kYiDong.
constexpr const char* kMobileCarrier = "2";
constexpr double kGridTop = 106;
constexpr double kButtonSide = 60;
constexpr double kGap = 20;
constexpr double kStackGap = 10;
const ui::Color kOrange = ui::Color::rgb255(255, 126, 0);

constexpr const char* kLowLimit = "3.购买限额：20元/日，40元/月，超出将无法购买，请购买前仔细确认。";
constexpr const char* kHighLimit = "3.购买限额：50元/日，100元/月，超出将无法购买，请购买前仔细确认。";

// How each carrier is shown: its label (orange), its section, the labels of the other two (hidden)
// and its purchase limits.
struct CarrierLook {
    int label;
    int section;
    int hiddenLabels[2];
    const char* limit;
};
// Indexed both by pay type and by segment index, so the rows must follow the order of the segments
// and of mapOf's pay-type constants.
const CarrierLook kLooks[] = {
    {Screen::kLianTongLabelTag, Screen::kLianTongSectionTag, {Screen::kYiDongLabelTag, Screen::kDianXinLabelTag}, kLowLimit},
    {Screen::kYiDongLabelTag, Screen::kYiDongSectionTag, {Screen::kLianTongLabelTag, Screen::kDianXinLabelTag}, kHighLimit},
    {Screen::kDianXinLabelTag, Screen::kDianXinSectionTag, {Screen::kLianTongLabelTag, Screen::kYiDongLabelTag}, kHighLimit},
};

std::string yuan(float amount) {
    char text[32];
    // Two decimals for the pay label: 9.5 becomes "9.50".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    return text;
}

void hide(const std::shared_ptr<ui::View>& root, int tag, bool hidden = true) {
    // A tag with no view is ignored; passing false shows the view instead of hiding it.
    if (const auto view = root->viewWithTag(tag)) view->setHidden(hidden);
}

// A carrier's section: what the carrier's SMS pay is, and its tariff note.
std::shared_ptr<ui::View> carrierSection(int tag, double width, const std::string& carrier, std::shared_ptr<ui::Label>& delta) {
    const auto grey = ui::Color::rgb255(102, 102, 102);
    auto section = std::make_shared<ui::View>(ui::Rect{0, 25, width, 45});
    section->tag = tag;
    section->addSubview(SdkLabel::make({20, 0, width - 40, 20}, "1.短信费用由" + carrier + "从话费中扣除。", 12, grey));
    delta = SdkLabel::make({20, 22, width - 40, 20}, "2.发送短信后稍候即可到账。", 12, grey);
    section->addSubview(delta);
    return section;
}

// The title bar, the carrier switch (never enabled: the SIM decides), the captcha row, the two
// notices (carrier and limits; amount to pay) and the pay button, which the amount grid stacks
// under itself.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<ui::View>(bounds);
    root->setBackgroundColor(ChannelViews::kScreenColor);
    auto back = ChannelViews::addTitleBar(root, "短信支付", Screen::kBackButtonTag);
    auto divider = std::make_shared<ui::View>(ui::Rect{0, 67, width, 1});
    divider->tag = DynamicButtonViewController::kSeparatorTag;
    divider->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    root->addSubview(divider);
    auto segment = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"中国联通", "中国移动", "中国电信"});
    segment->setFrame({20, 72, width - 40, 30});
    segment->setSelectedSegmentIndex(0);
    root->addSubview(segment);

    auto captchaRow = std::make_shared<ui::View>(ui::Rect{0, 0, width, 30});
    captchaRow->setHidden(true);
    auto captcha = ChannelViews::field({20, 0, 150, 30}, "请输入验证码");
    auto captchaImage = std::make_shared<ui::Button>(ui::Rect{180, 0, 100, 30});
    captchaRow->addSubview(captcha);
    captchaRow->addSubview(captchaImage);
    root->addSubview(captchaRow);

    auto carrierNotice = std::make_shared<ui::View>(ui::Rect{0, 0, width, 120});
    const char* carriers[] = {"中国联通", "中国移动", "中国电信"};
    const int labelTags[] = {Screen::kLianTongLabelTag, Screen::kYiDongLabelTag, Screen::kDianXinLabelTag};
    const int sectionTags[] = {Screen::kLianTongSectionTag, Screen::kYiDongSectionTag, Screen::kDianXinSectionTag};
    std::shared_ptr<ui::Label> deltas[3];
    for (int i = 0; i < 3; ++i) {
        // Labels sit at x 20, 115 and 210, all hidden until a point query succeeds.
        auto label = SdkLabel::make({20.0 + i * 95, 0, 90, 20}, carriers[i], 14, ui::Color::blackColor());
        label->tag = labelTags[i];
        label->setHidden(true);
        carrierNotice->addSubview(label);
        auto section = carrierSection(sectionTags[i], width, carriers[i], deltas[i]);
        // Only the first carrier's section starts visible; segmentValueChange switches which one
        // shows.
        section->setHidden(i != 0);
        carrierNotice->addSubview(section);
    }
    // Only the first carrier's second line starts hidden; requestFinished shows it after a
    // successful point query.
    deltas[0]->setHidden(true);
    auto limit = SdkLabel::make({20, 72, width - 40, 40}, kLowLimit, 12, ui::Color::rgb255(102, 102, 102));
    limit->tag = Screen::kLimitLabelTag;
    limit->setNumberOfLines(0);
    carrierNotice->addSubview(limit);
    root->addSubview(carrierNotice);

    auto payNotice = std::make_shared<ui::View>(ui::Rect{0, 0, width, 41});
    auto line = std::make_shared<ui::View>(ui::Rect{20, 0, width - 40, 1});
    line->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    payNotice->addSubview(line);
    payNotice->addSubview(SdkLabel::make({20, 1, 80, 40}, "应付金额：", 15, ui::Color::rgb255(153, 153, 153)));
    auto payValue = SdkLabel::make({100, 1, 100, 40}, "0.00", 17, ui::Color::rgb255(226, 25, 50));
    payNotice->addSubview(payValue);
    payNotice->addSubview(SdkLabel::make({200, 1, 40, 40}, "元"));
    root->addSubview(payNotice);

    auto pay = ChannelViews::actionButton({20, 0, width - 40, 44}, "确认支付");
    root->addSubview(pay);
    // line lies inside payNotice and is hidden with it; requestFinished shows all four after a
    // successful point query.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{carrierNotice, payNotice, line, pay}) {
        view->setHidden(true);
    }

    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->uiSegment = segment;
        screen->uiValidateView = captchaRow;
        screen->uiTxtValidate = captcha;
        screen->uiButtonValidate = captchaImage;
        screen->uiLabelUserAllNotify = carrierNotice;
        screen->uiLabelPayInfoView = payNotice;
        screen->uiImageLine = line;
        screen->uiLablePayValue = payValue;
        screen->uiLabelLianTongDelta = deltas[0];
        screen->uiLabelYiDongDelta = deltas[1];
        screen->uiLabelDianXinDelta = deltas[2];
        screen->uiButtonPay = pay;
        ChannelNib::connect(back, screen, &Screen::backToPayWayWindow);
        ChannelNib::connect(captchaImage, screen, &Screen::refreshValidateImage);
        ChannelNib::connect(pay, screen, &Screen::startMessagePay);
        // The handler holds the screen weakly and does nothing once the screen is gone.
        segment->addTarget([weak = std::weak_ptr<Screen>(screen)](ui::Control&) {
            if (const auto alive = weak.lock()) alive->segmentValueChange();
        }, ui::ControlEventValueChanged);
    }
    return {root};
}

// Card ids come as numbers or as text; both name the same card by its decimal form.
std::string idKey(const core::Value& id) { return std::to_string(core::intValue(id)); }

const core::Value& memberOr(const core::Value& object, std::string_view key) {
    // A missing member returns this shared null Value, which outlives every call, so callers can
    // pass the reference on without checking it.
    static const core::Value none;
    const auto* found = core::member(object, key);
    return found ? *found : none;
}

}  // namespace

Screen::MessageViewController() {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

// Instantiating with this screen as owner runs buildNib, which fills the outlets and connects the
// buttons; the first top-level view becomes the root.
void Screen::loadView() { setView(ui::Nib::instantiate(kNibName, shared_from_this()).front()); }

void Screen::viewDidLoad() {
    QuollCoinScreen::viewDidLoad();
    const auto root = view();
    // The back button is found by its tag, since buildNib stores no outlet for it.
    ChannelViews::setBackImages(std::dynamic_pointer_cast<ui::Button>(root->viewWithTag(kBackButtonTag)));
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    // Return confirms the captcha, as the pay button's own reading of the field does.
    fieldSlider_ = std::make_shared<FieldSlider>(root, kSlideDistance, [weak](ui::TextField& field) {
        if (const auto self = weak.lock()) self->nssValidate = field.text();
    });
    if (uiTxtValidate) uiTxtValidate->delegate = fieldSlider_;
    // Order replies go to getOrderFormInfo or getOrderFormInfoFailed; startMessagePay calls expect
    // before each order.
    orderReplies_.observe(std::static_pointer_cast<Screen>(shared_from_this()), &Screen::getOrderFormInfo,
                          &Screen::getOrderFormInfoFailed);
    // The observer token is kept in loadPayment_, and each notification opens a composer form
    // through loadPayMentView.
    loadPayment_ = core::NotificationCenter::defaultCenter().addObserver(OrderNotifications::loadSfddPayView, nullptr, [weak](const core::Notification&) {
        if (const auto self = weak.lock()) self->loadPayMentView();
    });
    QuollUtil::startLoading(root);
    // The kYiDongChannel list is asked for first, with nPayType kYiDong, so requestFinished knows
    // which list it is reading.
    httpFlag = kCardListFlag;
    nPayType = kYiDong;
    sendList(PayServiceURLs::amountCards(kYiDongChannel));
}

void Screen::sendList(const std::string& url) {
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    PayListRequest::send(
        url,
        [weak](const core::Value& reply) {
            if (const auto self = weak.lock()) self->requestFinished(reply);
        },
        [weak] {
            if (const auto self = weak.lock()) self->requestFailed();
        });
}

void Screen::requestFinished(const core::Value& reply) {
    const auto root = view();
    if (httpFlag == kCardListFlag) {
        // A card-list reply without code 1 ends the chain with the server's message.
        if (CMQuollUtil::numberIn(reply, "code") != 1) {
            QuollUtil::stopLoading(root);
            MyToast::showWithText(core::stringMember(reply, "message").value_or(""));
            return;
        }
        if (nPayType == kYiDong) {
            SerializeYiDongButtonInfo(memberOr(reply, "cards"));
            // Switching nPayType to kLianTong marks the next card-list reply as the kSmsChannel
            // one.
            nPayType = kLianTong;
            sendList(PayServiceURLs::amountCards(kSmsChannel));
            return;
        }
        SendLianTongDianXinRequest2(memberOr(reply, "cards"));
        return;
    }
    // Replies under any other flag are ignored.
    if (httpFlag != kPointQueryFlag) return;
    if (CMQuollUtil::numberIn(reply, "result") == 1) {
        SerializeLianTongDianXinButtonInfo(memberOr(reply, "card"));
        // The captcha row and image are used only when isShowCode asks for them.
        bNeedValidateImage = QuollUtil::isShowCode();
        if (bNeedValidateImage) requestValidateImage();
        // The grid starts on kLianTong; chooseDefaultView switches it when the SIM reports "2" or
        // "3".
        cookLianTongButton();
        QuollUtil::stopLoading(root);
        for (const auto& shown : std::initializer_list<std::shared_ptr<ui::View>>{
                 uiButtonPay, uiLabelUserAllNotify, uiLabelPayInfoView, uiImageLine, uiLabelLianTongDelta}) {
            if (shown) shown->setHidden(false);
        }
        // All three carrier labels are shown here; chooseDefaultView or segmentValueChange then
        // hides two of them.
        for (const int tag : {kLianTongLabelTag, kYiDongLabelTag, kDianXinLabelTag}) hide(root, tag, false);
    } else {
        QuollUtil::stopLoading(root);
        MyToast::showWithText(core::stringMember(reply, "message").value_or(""));
    }
    // This runs after a failed query too, so the segment is always disabled and the carrier labels
    // settled.
    chooseDefaultView();
}

// Any failed request, card list or point query alike, stops loading and shows one toast; nothing
// is retried.
void Screen::requestFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接超时!");
}

void Screen::SerializeYiDongButtonInfo(const core::Value& cards) {
    if (!cards.is_array()) return;
    for (const auto& card : cards) {
        const auto record = ButtonDataObject::initWithDictionary(card);
        // A button names its card's whole amount; an amount it cannot name is not offered.
        if (!record.hasShowableMoney()) continue;
        // Keyed by the decimal tag, so a later card with the same tag replaces the earlier one.
        pAllYiDongButtonInfoMap.insert_or_assign(std::to_string(record.tag), record);
    }
}

void Screen::SendLianTongDianXinRequest2(const core::Value& cards) {
    std::string ids;
    if (cards.is_array()) {
        for (const auto& card : cards) {
            // Read as the amount grid reads a card entry, so a numeric payment id is kept too.
            const ButtonDataObject entry = ButtonDataObject::initWithDictionary(card);
            ButtonDataObject names;
            names.cardName = entry.cardName;
            names.platId = entry.platId;
            // idKey turns 12 and "12" both into "12"; the point-query reply is matched back to
            // these names by the same decimal form.
            const std::string key = idKey(memberOr(card, "ID"));
            pAllLianTongDianXinCardNameAndPlatId.insert_or_assign(key, names);
            // Ids 12, 15 and 20 join as "12_15_20".
            ids += (ids.empty() ? "" : "_") + key;
        }
    }
    // No cards, or a non-array, means no point query: the segment hides and a no-card label is
    // shown in place of a grid.
    if (ids.empty()) {
        QuollUtil::stopLoading(view());
        if (uiSegment) uiSegment->setHidden(true);
        ChannelViews::toast("没有卡面值!");
        cookNoCardLabel();
        return;
    }
    httpFlag = kPointQueryFlag;
    sendList(PayServiceURLs::payHost() + "/app/point/query/" + net::percentEscape(ids, net::Escaping::unreserved));
}

void Screen::SerializeLianTongDianXinButtonInfo(const core::Value& pairs) {
    if (!pairs.is_array()) return;
    for (const auto& pair : pairs) {
        // Each entry must be a pair of objects, the card first and its currency second; anything
        // else is skipped.
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_object() || !pair[1].is_object()) continue;
        const auto& card = pair[0];
        ButtonDataObject record;
        record.tag = core::intValue(memberOr(card, "id"));
        record.price = static_cast<float>(core::doubleValue(memberOr(card, "price")));
        // price is what is charged, while money comes from the card's "point".
        record.money = static_cast<float>(core::doubleValue(memberOr(card, "point")));
        record.nssCurrencyName = core::stringMember(pair[1], "unitName").value_or("");
        const std::string key = std::to_string(record.tag);
        // A card missing from the earlier list keeps empty name and payment id.
        if (const auto names = pAllLianTongDianXinCardNameAndPlatId.find(key); names != pAllLianTongDianXinCardNameAndPlatId.end()) {
            record.cardName = names->second.cardName;
            record.platId = names->second.platId;
        }
        // Only showable amounts with "41X" or "31X" properties are kept, in the kLianTong and
        // kDianXin maps; all others are dropped.
        if (!record.hasShowableMoney()) continue;
        const auto properties = core::stringMember(card, "properties");
        if (properties == "41X") pAllLianTongButtonInfoMap.insert_or_assign(key, record);
        else if (properties == "31X") pAllDianXinButtonInfoMap.insert_or_assign(key, record);
    }
}

void Screen::cookLianTongButton() { cookCarrier(kLianTong); }
void Screen::cookYiDongButton() { cookCarrier(kYiDong); }
void Screen::cookDianXinButton() { cookCarrier(kDianXin); }

void Screen::cookCarrier(int payType) {
    // Buttons are kept by object, not found by tag: a card id could equal a tag of the screen.
    for (const auto& button : amountButtons_) button->removeFromSuperview();
    amountButtons_.clear();
    // The old frame label goes too, so a rebuilt grid never stacks on the previous one.
    if (const auto frame = view()->viewWithTag(DynamicButtonViewController::kFrameLabelTag)) frame->removeFromSuperview();
    // mapOf gives null for an unknown pay type, so payType must be one of the three constants;
    // nPayType is updated only after the grid is built.
    cookButtons(*mapOf(payType));
    nPayType = payType;
}

void Screen::cookButtons(const ButtonInfoMap& cards) {
    // An empty map leaves no buttons or frame, and keeps the previous pick, price and
    // nCurButtonTag.
    if (cards.empty()) return;
    const auto root = view();
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    root->setFrame(screen);
    // The frames below are those of a 320-point screen; a wider one widens the white ground to its
    // margins and keeps the three columns in its middle.
    const double widening = std::max(0.0, screen.width() - 320);
    // The division rounds up: 4 cards give 2 rows and 3 cards give 1.
    const int rows = (static_cast<int>(cards.size()) + 2) / 3;
    // The frame height is rows·60 + 40 + (rows−1)·20, so 2 rows give 120 + 40 + 20 = 180.
    auto frame = std::make_shared<ui::Label>(
        ui::Rect{20, kGridTop, 280 + widening, rows * kButtonSide + 40 + (rows - 1) * kGap});
    frame->tag = DynamicButtonViewController::kFrameLabelTag;
    frame->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(frame);
    if (const auto divider = root->viewWithTag(DynamicButtonViewController::kSeparatorTag)) {
        divider->setFrame({0, 67, 320 + widening, 1});
    }

    auto below = std::static_pointer_cast<ui::View>(frame);
    // Each view is placed kStackGap below the current anchor's bottom and becomes the new anchor;
    // a null view is skipped without moving the anchor.
    const auto stack = [&below](const std::shared_ptr<ui::View>& view) {
        if (!view) return;
        AutoLayoutUtil::setUIview_Y(view, static_cast<std::int32_t>(below->frame().maxY() + kStackGap));
        below = view;
    };
    // The captcha row always sits under the frame, but it anchors the notices only when a captcha
    // is needed, so a hidden row leaves no gap.
    if (uiValidateView) {
        AutoLayoutUtil::setUIview_Y(uiValidateView, static_cast<std::int32_t>(frame->frame().maxY() + kStackGap));
        if (bNeedValidateImage) below = uiValidateView;
    }
    stack(uiLabelUserAllNotify);
    stack(uiLabelPayInfoView);
    stack(uiButtonPay);

    // The map's keys in text order, as the pay service's own page lists them ("10" before "9").
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    int index = 0;
    for (const auto& [key, card] : cards) {
        const int column = index % 3;
        const int row = index / 3;
        // Column 2 on a 320-point screen: 120 + 60 + 20 = 200; a widening of 55 adds 27.5.
        const double x = column * kButtonSide + (column + 1) * kGap + 20 + widening / 2;
        // Row 1: 60 + 40 + 106 = 206.
        const double y = row * kButtonSide + (row + 1) * kGap + kGridTop;
        auto button = DynamicButtonViewController::amountButton(card, {x, y, kButtonSide, kButtonSide});
        button->setBackgroundColor(root->backgroundColor());
        // The handler passes the tapped view, whose tag chooseQuollCoin reads as the card id.
        button->addTarget([weak](ui::Control& sender) {
            if (const auto self = weak.lock()) self->chooseQuollCoin(sender.shared_from_this());
        }, ui::ControlEventTouchUpInside);
        root->addSubview(button);
        amountButtons_.push_back(button);
        ++index;
    }

    // The first entry in key order is pre-chosen; amountButtons_.front() is its button because
    // both follow the map's order.
    const auto& first = cards.begin()->second;
    amountButtons_.front()->setBackgroundColor(ChannelViews::kChosenColor);
    curChooseButton = first;
    fPayMoney = first.price;
    if (uiLablePayValue) uiLablePayValue->setText(yuan(fPayMoney));
    nCurButtonTag = first.tag;
}

void Screen::cookNoCardLabel() {
    const bool pad = device::DeviceInfo::current().isPad;
    // Pads get a 580-wide label at y 200, other devices a 280-wide one at y 100, centred
    // horizontally.
    const double width = pad ? 580 : 280;
    const double screenWidth = ui::Screen::mainScreen().bounds().width();
    // A white label, as the amount grid's background is; its text dark on it.
    auto label = SdkLabel::make({(screenWidth - width) / 2, pad ? 200.0 : 100.0, width, pad ? 200.0 : 100.0}, "没有卡面值", 17);
    label->setBackgroundColor(ui::Color::whiteColor());
    label->textAlignment = ui::TextAlignment::Center;
    view()->addSubview(label);
}

void Screen::chooseDefaultView() {
    const auto root = view();
    const std::string carrier = CMQuollUtil::CTCarrierName();
    // The segment is always disabled: the user never picks the carrier.
    if (uiSegment) uiSegment->setEnabled(false);
    if (carrier == "2" || carrier == "3") {
        // "2" selects kYiDong and "3" kDianXin; segmentValueChange then rebuilds the grid for it.
        const int index = carrier == "2" ? kYiDong : kDianXin;
        if (uiSegment) {
            uiSegment->setSelectedSegmentIndex(index);
            uiSegment->setHidden(false);
        }
        for (const int tag : kLooks[index].hiddenLabels) hide(root, tag);
        segmentValueChange();
        return;
    }
    // China Unicom, or a SIM of no known carrier: the China Unicom amounts already built stay.
    hide(root, kYiDongLabelTag);
    hide(root, kDianXinLabelTag);
}

void Screen::segmentValueChange() {
    if (!uiSegment) return;
    const int index = uiSegment->selectedSegmentIndex();
    // Segment i stands for carrier name i+1, so index 0 needs "1"; a pick that does not match the
    // SIM does nothing.
    if (index < 0 || index > 2 || std::to_string(index + 1) != CMQuollUtil::CTCarrierName()) return;
    cookCarrier(index);
    const auto root = view();
    const auto& look = kLooks[index];
    for (const auto& other : kLooks) {
        if (const auto label = std::dynamic_pointer_cast<ui::Label>(root->viewWithTag(other.label))) {
            label->setTextColor(other.label == look.label ? kOrange : ui::Color::blackColor());
        }
        // Only the chosen carrier's section stays visible.
        hide(root, other.section, other.section != look.section);
    }
    for (const int tag : look.hiddenLabels) hide(root, tag);
    if (const auto limit = std::dynamic_pointer_cast<ui::Label>(root->viewWithTag(kLimitLabelTag))) limit->setText(look.limit);
}

ButtonInfoMap* Screen::mapOf(int payType) {
    switch (payType) {
        case kLianTong: return &pAllLianTongButtonInfoMap;
        case kYiDong: return &pAllYiDongButtonInfoMap;
        case kDianXin: return &pAllDianXinButtonInfoMap;
        default: return nullptr;
    }
}

void Screen::chooseQuollCoin(const std::shared_ptr<ui::View>& button) {
    const auto* map = mapOf(nPayType);
    if (!map || !button) return;
    // The tapped button's tag is the card id, looked up in the current carrier's map. A missing id
    // clears the pick but leaves the price label and highlight as they were.
    const auto chosen = map->find(std::to_string(button->tag));
    curChooseButton = chosen == map->end() ? std::nullopt : std::optional(chosen->second);
    if (!curChooseButton) return;
    fPayMoney = curChooseButton->price;
    if (uiLablePayValue) uiLablePayValue->setText(yuan(fPayMoney));
    const auto background = view()->backgroundColor();
    // Every button is reset to the screen colour before the tapped one is highlighted, so only one
    // is highlighted at a time.
    for (const auto& other : amountButtons_) other->setBackgroundColor(background);
    button->setBackgroundColor(ChannelViews::kChosenColor);
    nCurButtonTag = curChooseButton->tag;
}

void Screen::requestValidateImage() {
    // A new UUID comes with each image; the order sends it as random along with the typed code.
    nssUUID = CMQuollUtil::getUniqueStrByUUID();
    if (uiButtonValidate) {
        uiButtonValidate->setBackgroundImage(
            CaptchaRow::fetchImage(PayServiceURLs::captchaImage(PayServiceURLs::payHost(), nssUUID)), ui::ControlStateNormal);
    }
    if (uiValidateView) uiValidateView->setHidden(false);
}

void Screen::refreshValidateImage() { requestValidateImage(); }

void Screen::startMessagePay() {
    // With this carrier the order is refused before loading starts.
    if (CMQuollUtil::CTCarrierName() == kMobileCarrier) {
        ChannelViews::toast("尚不支持您的运营商的短信支付！");
        return;
    }
    const auto root = view();
    QuollUtil::startLoading(root);
    const auto* map = mapOf(nPayType);
    const std::string key = std::to_string(nCurButtonTag);
    // With no map the iterator is never compared, because !map is checked first.
    const auto chosen = map ? map->find(key) : ButtonInfoMap::const_iterator();
    // No card for nCurButtonTag: loading stops without any message.
    if (!map || chosen == map->end()) {
        QuollUtil::stopLoading(root);
        return;
    }
    // The captcha as typed now, whether or not Return confirmed it.
    if (uiTxtValidate) nssValidate = uiTxtValidate->text();
    auto order = ChannelOrder::forPayAccount();
    order.productName = chosen->second.cardName;
    order.cardTypeId = key;
    order.paymentId = chosen->second.platId;
    order.captchaValue = nssValidate;
    order.random = nssUUID;
    orderReplies_.expect();
    auto request = std::make_shared<KVRPOrderRequest>();
    // kYiDong orders use httpRequestInit; the other carriers use the Ex form with kSmsOrder.
    if (nPayType == kYiDong) request->httpRequestInit(order, bNeedValidateImage);
    else request->httpRequestInitEx(order, bNeedValidateImage, KVRPOrderRequest::kSmsOrder);
    // Each order attempt loads a new captcha image and UUID, so a retry needs the new code.
    if (bNeedValidateImage) requestValidateImage();
}

void Screen::getOrderFormInfo() {
    const auto root = view();
    QuollUtil::stopLoading(root);
    const auto order = KVRPToolConstants::getInstance().orderModel;
    // The next screen is added to the root's parent when there is one, otherwise to the root
    // itself.
    const auto host = root->superview() ? root->superview() : root;
    if (nPayType == kYiDong) {
        // For kYiDong the order screen opens only when the order's message code is 1; otherwise
        // nothing is shown.
        if (!order || order->getMsgCode() != 1) return;
        const auto orderScreen = OrderViewController::showOver(host);
        if (orderScreen->titleLabel) orderScreen->titleLabel->setText("手机短信");
        return;
    }
    if (!order) {
        ChannelViews::toast("订单生成失败!");
        return;
    }
    // "code" is "1" as text; a number 1 means the same.
    const auto* code = core::member(order->orderData, "code");
    if (!code || core::description(*code) != "1") {
        ChannelViews::toast("验证码错误!");
        return;
    }
    // The form is kept in uiWinSendMMS, and its view goes onto host over this screen.
    uiWinSendMMS = std::make_shared<MessagePayOrderFormViewController>(order->getMessage());
    uiWinSendMMS->nSIP = nPayType;
    host->addSubview(uiWinSendMMS->view());
    // setSIPDescription loads the form's view first, so its labels exist for cookOrderFormTitle.
    uiWinSendMMS->setSIPDescription(nPayType == kLianTong
                                        ? "请确定您的本机号码运营商为中国联通，如果是非中国联通的号码会导致充值失败！"
                                        : "请确定您的本机号码运营商为中国电信，如果是非中国电信的号码会导致充值失败！");
    cookOrderFormTitle();
}

void Screen::getOrderFormInfoFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接错误!");
}

void Screen::cookOrderFormTitle() {
    if (!uiWinSendMMS || !uiWinSendMMS->uiLabelChargePoint || !curChooseButton) return;
    char price[32];
    // A price of 9.5 gives "(9.50", then the unit, then ")"; this follows wholeMoney and the
    // currency name.
    std::snprintf(price, sizeof price, "(%.2f元)", static_cast<double>(curChooseButton->price));
    uiWinSendMMS->uiLabelChargePoint->setText(std::to_string(curChooseButton->wholeMoney()) +
                                              curChooseButton->nssCurrencyName + price);
}

void Screen::loadPayMentView() {
    const auto order = KVRPToolConstants::getInstance().orderModel;
    // With no order the form has no payMessage, so showMessageView shows a toast instead of
    // opening the composer.
    composerForm_ = std::make_shared<MessagePayOrderFormViewController>(
        order ? std::optional(order->getMessage()) : std::nullopt);
    // Loading the view fills the form's labels and shared SMS text before the composer opens.
    composerForm_->view();
    composerForm_->showMessageView();
}

void Screen::backToPayWayWindow() {
    // Only removes the view; isViewLoaded avoids loading it just to remove it.
    if (isViewLoaded()) view()->removeFromSuperview();
}

void Screen::touchesBegan(const std::vector<ui::Touch>&) {
    // Any touch on the screen dismisses the captcha keyboard.
    if (uiTxtValidate) uiTxtValidate->resignFirstResponder();
}
