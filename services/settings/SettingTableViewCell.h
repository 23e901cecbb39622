#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/ui/SOTableViewCell.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

// A row of the settings lists: a picture, a title, a description at the right, and at the right edge
// a button, a switch or a waiting indicator. A row shows the parts it uses and hides the others; the
// switch's "on" colour is red and the waiting indicator starts hidden. Main thread only.
class SettingTableViewCell : public SOTableViewCell {
public:
    explicit SettingTableViewCell(std::string reuseIdentifier = {});

    // Outlets of the row; the cell owns them as subviews of its content view.
    std::shared_ptr<ui::ImageView> settingLogoImageView;
    std::shared_ptr<ui::Label> settingTextLable;
    std::shared_ptr<ui::Label> settingTextDescLable;
    std::shared_ptr<ui::Button> settingButton;
    std::shared_ptr<ui::Switch> settingSwitch;
    std::shared_ptr<ui::ActivityIndicator> waitingIndicatorView;
    // Runs with the tapped button on a tap of `settingButton`; none by default.
    std::function<void(ui::Button& sender)> changeBtnHanble;

    // The action of `settingButton`.
    void changeButtonAction(ui::Button& sender);

    void layoutSubviews() override;
};
