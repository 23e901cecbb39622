/*
 * A feedback form with only a text. It lays out the shared text area and submit button, rejects
 * blank or placeholder text, and sends the text with an empty contact and no type.
 */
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
    // "  a b\t" becomes "a b". Text made only of spaces and tabs gives the empty string, while a
    // line break alone is kept and counts as text.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void FDScene::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    const double bottom = addTextArea(*root, kMargin, kTextHeight);
    // addTextArea returns 214 here (10 + 180 + 24), so the button starts at 230.
    addSubmitButton(*root, {kMargin, bottom + 16, root->bounds().width() - 2 * kMargin, 44});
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
    // A missing reply is dropped without a message.
    if (!reply) return;
    if (!accepted(*reply)) {
        HUD::showToast(core::stringMember(*reply, "msg"));
        return;
    }
    HUD::showToast("提交成功");
    resetToPlaceholder();
}
