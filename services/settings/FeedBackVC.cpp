/*
 * A feedback form with a type and a contact phone. loadView lays out three radio buttons, the
 * shared text area, a phone row and the shared submit button. onRadioBtn keeps one radio selected
 * and records its type, and feedbackFields sends the text, phone and type. Replies go through the
 * shared accepted check, with a thank-you alert on success.
 */
#include "services/settings/FeedBackVC.h"

#include "common/ui/HUD.h"
#include "common/ui/UIAlertViewBlocks.h"
#include "common/util/GToolUtil.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"

namespace {

constexpr double kMargin = 10;
constexpr double kTextHeight = 150;
constexpr double kRowHeight = 44;
const ui::Color kLightGrey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};

std::shared_ptr<ui::Button> radioButton(const std::string& title, int type, ui::Rect frame) {
    auto button = std::make_shared<ui::Button>(frame);
    // The tag carries the type: type 2 gives 1002, which onRadioBtn turns back into 2.
    button->tag = FeedBackVC::kRadioTagBase + type;
    button->setTitle("○ " + title, ui::ControlStateNormal);
    button->setTitle("● " + title, ui::ControlStateSelected);
    button->setTitleColor(ui::Color::rgb255(102, 102, 102), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::rgb255(226, 25, 50), ui::ControlStateSelected);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    return button;
}

}  // namespace

const std::string& FeedBackVC::feedbackPlaceHolder() {
    static const std::string text = "使用过程中不爽的，各种错误神马的，马上提交给我们吧，肥皂已为你准备好。";
    return text;
}

void FeedBackVC::loadView() {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    // Button actions hold the screen weakly, so the buttons do not keep it alive.
    const std::weak_ptr<FeedBackVC> weak = std::static_pointer_cast<FeedBackVC>(shared_from_this());

    // The three radios share the width inside the margins: 118.33 points each on a 375-point
    // screen.
    const double radioWidth = (width - 2 * kMargin) / 3;
    const char* titles[] = {"功能建议", "使用问题", "其他"};
    std::shared_ptr<ui::Button>* radios[] = {&radio1, &radio2, &radio3};
    for (int index = 0; index < 3; ++index) {
        auto button = radioButton(titles[index], index + 1, {kMargin + radioWidth * index, kMargin, radioWidth, 30});
        button->addTarget(
            [weak](ui::Control& sender) {
                auto self = weak.lock();
                if (auto* tapped = dynamic_cast<ui::Button*>(&sender); self && tapped) self->onRadioBtn(*tapped);
            },
            ui::ControlEventTouchUpInside);
        root->addSubview(button);
        *radios[index] = button;
    }

    // The text area starts 50 points down, under the radios. addTextArea returns 224, so the phone
    // row spans 228 to 272 and the submit button starts at 292.
    const double y = addTextArea(*root, kMargin + 40, kTextHeight) + 4;
    auto phoneRow = std::make_shared<ui::View>(ui::Rect{kMargin, y, width - 2 * kMargin, kRowHeight});
    phoneRow->setBackgroundColor(ui::Color::whiteColor());
    phoneRow->layer().cornerRadius = 4;
    phoneNumTextF = std::make_shared<ui::TextField>(ui::Rect{8, 0, width - 2 * kMargin - 16, kRowHeight});
    phoneNumTextF->placeholder = "联系电话（选填）";
    phoneNumTextF->keyboardType = ui::KeyboardType::PhonePad;
    phoneRow->addSubview(phoneNumTextF);
    root->addSubview(phoneRow);
    addSubmitButton(*root, {kMargin, y + kRowHeight + 20, width - 2 * kMargin, kRowHeight});
    setView(root);
}

void FeedBackVC::viewDidLoad() {
    FeedbackForm::viewDidLoad();
    setTitle("意见反馈");
    // The first radio shows as selected to match the starting type 1.
    if (radio1) radio1->setSelected(true);
    vendor::AnalyticsClient::shared().event("fankui");
    edgesForExtendedLayout = ui::RectEdgeNone;
    if (phoneNumTextF) phoneNumTextF->placeholderColor = kLightGrey;
    bindTextView();
}

void FeedBackVC::onRadioBtn(ui::Button& sender) {
    for (const auto& radio : {radio1, radio2, radio3}) {
        // Selecting the sender and clearing the others keeps exactly one radio selected, even when
        // the sender was already selected.
        if (radio) radio->setSelected(radio.get() == &sender);
    }
    type = sender.tag - kRadioTagBase;
}

bool FeedBackVC::acceptsText(const std::string& text) const {
    // A trim that gives nothing counts as empty text.
    return !GToolUtil::trim(text).value_or("").empty() && text != placeholder();
}

core::Value FeedBackVC::feedbackFields() const {
    core::Value fields = core::Value::object();
    // Without the phone field, the contact is left out of the request.
    if (phoneNumTextF) fields["contact"] = phoneNumTextF->text();
    fields["context"] = contentTxT;
    fields["appId"] = kAppId;
    fields["type"] = type;
    return fields;
}

void FeedBackVC::handleReply(const std::optional<core::Value>& reply) {
    // A missing or empty reply is dropped without a message.
    if (!reply || reply->empty()) return;
    if (!accepted(*reply)) {
        HUD::showToast(core::stringMember(*reply, "msg"));
        return;
    }
    // The alert shows only when onShowSinceSent() holds; the text is reset either way.
    if (onShowSinceSent()) {
        UIAlertViewBlocks::displayAlertWithTitle("提交成功", "我们会尽快处理，感谢您对袋鼬移动的关注和支持\n", "我知道了",
                                                 nullptr, std::nullopt, nullptr);
    }
    resetToPlaceholder();
}
