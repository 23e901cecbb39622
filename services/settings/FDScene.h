#pragma once

#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "services/settings/FeedbackForm.h"

// The feedback screen with a text only (storyboard "SettingScene", scene "FDScene"). Its submit
// button is enabled while the text, trimmed of blanks, is not empty and is not the placeholder. An
// accepted feedback is answered with "提交成功" and the placeholder; a refused one with the
// server's message, the text staying for another try. Main thread only.
class FDScene : public FeedbackForm {
public:
    static constexpr const char* kStoryboardName = "SettingScene";
    static constexpr const char* kStoryboardIdentifier = "FDScene";
    static constexpr const char* kPlaceholder = "写下您遇到的问题或建议";

    void loadView() override;
    void viewDidLoad() override;

protected:
    const std::string& placeholder() const override;
    bool acceptsText(const std::string& text) const override;
    core::Value feedbackFields() const override;
    void handleReply(const std::optional<core::Value>& reply) override;
};
