#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the app recommendations: the icon, the name with the description under it, and a
// download button that opens the app's link. The button opens the link of the app the cell shows at
// the moment of the tap, and only an http or https link: the list comes from a server, and any other
// scheme would start another app or a call.
class AppRecommendCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "recommendcell";
    static constexpr const char* kPlaceholderImage = "组-1";
    static constexpr double kHeight = 72;

    AppRecommendCell();

    // Shows "cpictureUrl" (over the placeholder), "sname" and "sdesc" of a recommended app and
    // takes its "curl" for the button; a missing text shows an empty label.
    void refreshUI(const core::Value& app);

    // Hands the shown app's link to the system when it is an http or https URL; otherwise nothing.
    void download();

    const std::shared_ptr<ui::ImageView>& appICON() const { return appICON_; }
    const std::shared_ptr<ui::Label>& appName() const { return appName_; }
    const std::shared_ptr<ui::Label>& appDesc() const { return appDesc_; }
    const std::shared_ptr<ui::Button>& appDownBtn() const { return appDownBtn_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> appICON_;
    std::shared_ptr<ui::Label> appName_;
    std::shared_ptr<ui::Label> appDesc_;
    std::shared_ptr<ui::Button> appDownBtn_;
    // The "curl" of the app shown now.
    std::optional<std::string> link_;
};
