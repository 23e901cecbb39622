// Puts the message centre in the storyboard registry, where the home and account tabs find it by name.
#include <memory>

#include "platform/ui/Storyboard.h"
#include "services/messages/MessageScene.h"

namespace {

const bool kRegistered = [] {
    ui::Storyboard::registerScene(MessageScene::kStoryboardName, MessageScene::kStoryboardIdentifier,
                                  [] { return std::make_shared<MessageScene>(); });
    return true;
}();

}  // namespace
