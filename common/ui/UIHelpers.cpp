/*
 * Builds an alert with no delegate, one cancel button and no others, then shows and returns it.
 * The shorter overloads fill in the localised "OK", and the title-only one also an empty message.
 */
#include "common/ui/UIHelpers.h"

#include "platform/core/Localization.h"

std::shared_ptr<ui::AlertView> UIHelpers::showAlertWithTitle(const std::string& title, const std::string& msg,
                                                            const std::string& buttonTitle) {
    // The button title is the cancel button; with no others, index 0 is the only button.
    auto alert = std::make_shared<ui::AlertView>(title, msg, std::weak_ptr<ui::AlertViewDelegate>(), buttonTitle,
                                                 std::vector<std::string>{});
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView> UIHelpers::showAlertWithTitle(const std::string& title) {
    return showAlertWithTitle(title, "", core::Localization::localizedString("OK"));
}

std::shared_ptr<ui::AlertView> UIHelpers::showAlertWithTitle(const std::string& title, const std::string& msg) {
    return showAlertWithTitle(title, msg, core::Localization::localizedString("OK"));
}
