#include "services/settings/FDScene.h"

#include "common/ui/HUD.h"
#include "common/util/GColor.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"

namespace {

constexpr double kMargin = 10;
constexpr double kTextHeight = 180;

// The text without spaces and tabs at either end; line breaks stay.
std::string trimmedOfBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void FDScene::loadView() {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

    contentView = std::make_shared<ui::TextView>(ui::Rect{kMargin, kMargin, width - 2 * kMargin, kTextHeight});
    contentView->font = ui::Font::systemFontOfSize(15);
    contentView->layer().cornerRadius = 4;
    root->addSubview(contentView);

    charNumLbl = std::make_shared<ui::Label>(ui::Rect{kMargin, kMargin + kTextHeight + 6, width - 2 * kMargin, 18});
    charNumLbl->setFont(ui::Font::systemFontOfSize(13));
    charNumLbl->setTextColor(ui::Color::rgb255(153, 153, 153));
    charNumLbl->textAlignment = ui::TextAlignment::Right;
    root->addSubview(charNumLbl);

    submitButton = std::make_shared<ui::Button>(ui::Rect{kMargin, kMargin + kTextHeight + 40, width - 2 * kMargin, 44});
    submitButton->setTitle("提交", ui::ControlStateNormal);
    submitButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    submitButton->setBackgroundColor(ui::Color::rgb255(226, 25, 50));
    submitButton->layer().cornerRadius = 4;
    const std::weak_ptr<FDScene> weak = std::static_pointer_cast<FDScene>(shared_from_this());
    submitButton->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->postUserFeedBack();
        },
        ui::ControlEventTouchUpInside);
    root->addSubview(submitButton);
    setView(root);
}

void FDScene::viewDidLoad() {
    FeedbackForm::viewDidLoad();
    setTitle("意见反馈");
    vendor::AnalyticsClient::shared().event("fankui");
    edgesForExtendedLayout = ui::RectEdgeNone;
    view()->setBackgroundColor(GColor::colorWithHexString("f0f0f0"));
    bindTextView();
}

const std::string& FDScene::placeholder() const {
    static const std::string text = kPlaceholder;
    return text;
}

bool FDScene::acceptsText(const std::string& text) const {
    return !trimmedOfBlanks(text).empty() && text != placeholder();
}

core::Value FDScene::feedbackFields() const {
    return core::Value{{"contact", ""}, {"context", contentTxT}, {"appId", kAppId}};
}

void FDScene::handleReply(const std::optional<core::Value>& reply) {
    if (!reply) return;
    if (!accepted(*reply)) {
        HUD::showToast(core::stringMember(*reply, "msg"));
        return;
    }
    HUD::showToast("提交成功");
    resetToPlaceholder();
}
