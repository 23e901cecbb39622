#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// One shortcut of the home grid or quick bar: an icon and a title (a description and a selection
// mark in the other layouts) under one invisible button that hands the item's id to the tap
// handler. The owner fills it in and calls one layout operation once; a later resize does not move
// the parts until a layout operation runs again.
class menuView : public ui::View {
public:
    using SelectHandler = std::function<void(std::uint64_t menuID)>;

    // Views are made here: the parts are added once the view is owned.
    static std::shared_ptr<menuView> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class menuView;
    };
    menuView(Passkey, ui::Rect frame);

    std::uint64_t menuID = 0;
    // Replaced by a later assignment; without one, taps do nothing.
    SelectHandler selectBtnHanble;

    const std::shared_ptr<ui::ImageView>& menuImageView() const { return menuImageView_; }
    const std::shared_ptr<ui::Label>& menuTextLable() const { return menuTextLable_; }
    const std::shared_ptr<ui::Label>& menuTextDescribleLable() const { return menuTextDescribleLable_; }
    const std::shared_ptr<ui::Button>& selectButton() const { return selectButton_; }
    // The selection mark: a plain subview, empty until setMenuViewSelectedStatus runs.
    const std::shared_ptr<ui::ImageView>& maskView() const { return maskView_; }

    void selectButtonAction();
    // 1 is the normal look; any other value the selected one.
    void setMenuViewSelectedStatus(std::int32_t status);

    // Icon above title (the grid).
    void layoutSubviewsImageUpTextDown();
    // Larger icon, title 8 points lower (the quick bar).
    void layoutSubviewsImageUpTextDownBottom();
    void layoutSubviewsTextLeftImageRight();
    void layoutSubviewsTitleTextUpDesTextBottomRenew(std::int32_t flag);
    void layoutSubviewsTitleTextUpDesTextBottom();

private:
    // Every layout ends with the button over the whole view, in front.
    void coverWithSelectButton();

    std::shared_ptr<ui::ImageView> maskView_;
    std::shared_ptr<ui::ImageView> menuImageView_;
    std::shared_ptr<ui::Label> menuTextLable_;
    std::shared_ptr<ui::Label> menuTextDescribleLable_;
    std::shared_ptr<ui::Button> selectButton_;
};
