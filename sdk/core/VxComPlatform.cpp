#include "sdk/core/VxComPlatform.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "sdk/pay/PayEntry.h"

namespace {

VxComPlatform::State& mutableState() {
    static VxComPlatform::State state;
    return state;
}

}  // namespace

void VxComPlatform::quollInit(const std::string& channel, const std::string& platformId,
                              const std::string& platformVersion) {
    mutableState() = State{"36", channel, channel, platformId, platformVersion, {}};
}

const VxComPlatform::State& VxComPlatform::state() { return mutableState(); }

void VxComPlatform::quollVorndalinpay(const std::optional<std::string>& account,
                                      const std::optional<std::string>& productName,
                                      const std::optional<std::string>& orderNum,
                                      const std::optional<std::string>& orderMoney,
                                      const std::optional<std::string>& orderSource,
                                      const std::optional<std::string>& platformId,
                                      const std::shared_ptr<ui::ViewController>& window) {
    PayEntry::present({account, productName, orderNum, orderMoney, orderSource, platformId}, state().platformId, window);
}
