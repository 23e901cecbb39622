/*
 * Builds the about screen's view in code and registers that builder as the "AboutScene" interface
 * file. The view controller then loads it by name and gets its version label back through the
 * owner.
 */
#include "services/settings/AboutScene.h"

#include "platform/core/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const auto screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));

    constexpr double kLogoSide = 80;
    // The logo's top is 15% of the screen height, about 100 points on a 667-point screen; the name
    // and version follow 16 and 46 points under the logo.
    const double top = screen.height() * 0.15;
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{(screen.width() - kLogoSide) / 2, top, kLogoSide, kLogoSide});
    logo->setImage(ui::Image::imageNamed("logo"));
    logo->layer().cornerRadius = 16;
    logo->setClipsToBounds(true);
    root->addSubview(logo);

    auto name = std::make_shared<ui::Label>(ui::Rect{20, top + kLogoSide + 16, screen.width() - 40, 24});
    name->setText("袋鼬宙卡");
    name->setFont(ui::Font::boldSystemFontOfSize(18));
    name->setTextColor(ui::Color::rgb255(51, 51, 51));
    name->textAlignment = ui::TextAlignment::Center;
    root->addSubview(name);

    auto version = std::make_shared<ui::Label>(ui::Rect{20, top + kLogoSide + 46, screen.width() - 40, 20});
    version->setFont(ui::Font::systemFontOfSize(14));
    version->setTextColor(ui::Color::rgb255(153, 153, 153));
    version->textAlignment = ui::TextAlignment::Center;
    root->addSubview(version);

    for (const auto& label : {name, version}) label->autoresizingMask = ui::AutoresizingFlexibleWidth;
    // Only an AboutScene owner gets the outlet; for any other owner versionLbl stays empty, and
    // viewDidLoad leaves the version out.
    if (auto about = std::dynamic_pointer_cast<AboutScene>(owner)) about->versionLbl = version;
    return {root};
}

}  // namespace

AboutScene::AboutScene() : ui::ViewController(kNibName) {
    // The builder is registered once, by the first AboutScene made; later ones reuse it.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void AboutScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (versionLbl) {
        versionLbl->setText("版本 " + core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString"));
    }
    setTitle("关于我们");
}
