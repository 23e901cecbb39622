#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "services/settings/FeedbackForm.h"

// The feedback screen with a contact phone and a feedback type (storyboard "SettingScene", scene
// "FeedBackVC"). The three radio buttons form one group; a button's tag is 1000 plus the type it
// stands for, and type 1 holds until one is tapped. The submit button is enabled while the text,
// trimmed of white space and line breaks, is not empty and is not the placeholder. An accepted
// feedback is answered with an alert and the placeholder. Main thread only.
class FeedBackVC : public FeedbackForm {
public:
    static constexpr const char* kStoryboardName = "SettingScene";
    static constexpr const char* kStoryboardIdentifier = "FeedBackVC";
    static constexpr int kRadioTagBase = 1000;

    // Outlets of the scene beside the shared ones.
    std::shared_ptr<ui::TextField> phoneNumTextF;
    std::shared_ptr<ui::Button> radio3;
    std::shared_ptr<ui::Button> radio2;
    std::shared_ptr<ui::Button> radio1;
    std::int64_t type = 1;

    static const std::string& feedbackPlaceHolder();

    void loadView() override;
    void viewDidLoad() override;
    // Selects the sender in its group and takes its type.
    void onRadioBtn(ui::Button& sender);

protected:
    const std::string& placeholder() const override { return feedbackPlaceHolder(); }
    bool acceptsText(const std::string& text) const override;
    core::Value feedbackFields() const override;
    void handleReply(const std::optional<core::Value>& reply) override;
};
