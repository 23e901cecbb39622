#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// The home pop-up advertisement: a rounded picture button with a small close button over its
// top-right corner. It loads the picture and reports, through the callbacks of refreshUI, that the
// load ended (whether or not it succeeded), that the picture was tapped and that close was tapped.
class ADView : public ui::View {
public:
    using Block = std::function<void()>;

    static std::shared_ptr<ADView> create(ui::Rect frame);
    struct Passkey {
    private:
        Passkey() = default;
        friend class ADView;
    };
    ADView(Passkey, ui::Rect frame);

    const std::shared_ptr<ui::Button>& btn() const { return btn_; }
    const std::shared_ptr<ui::Button>& closebtn() const { return closebtn_; }

    // Called once per view.
    void refreshUI(const std::string& pictureURL, Block complete, Block detailBlock, Block closeBlock);

    // The picture keeps the 493 x 330 shape of the artwork, 16 points in from each side, centred;
    // the close button sits 15 points in from its top-right corner.
    void layoutSubviews() override;

private:
    void commonInit();

    std::shared_ptr<ui::Button> btn_;
    std::shared_ptr<ui::Button> closebtn_;
};
