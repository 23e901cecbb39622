// Puts the scanner in the storyboard registry, where the home tab finds it by name.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/qr/QRCodeScene.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(QRCodeScene::kStoryboardName, QRCodeScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<QRCodeScene>(); });
    return true;
}();

}  // namespace
