/*
 * Parses the version-check reply and compares its version with the bundle's short version. For a
 * newer one, it stores the update address and force flag in the state object and shows an alert
 * with this object as delegate. A button press then goes through startUpdate, which opens the
 * stored address only when it passes the scheme check.
 */
#include "sdk/core/KVRPUpdateCheck.h"

#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"

KVRPUpdateCheck& KVRPUpdateCheck::getInstance() {
    // Held by a shared_ptr that is never released, so weak_from_this in requestFinished gives a
    // delegate that stays alive.
    static const auto instance = std::make_shared<KVRPUpdateCheck>();
    return *instance;
}

void KVRPUpdateCheck::requestFinished(const core::Bytes& body) {
    auto parsed = core::parseJson(std::span<const std::uint8_t>(body));
    // A body that is not a JSON object reads as the empty object, so every lookup below finds
    // nothing.
    const core::Value reply = parsed && parsed->is_object() ? std::move(*parsed) : core::Value::object();
    const std::string version = core::stringMember(reply, "appversion").value_or("");
    const std::string current = core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (!CMQuollUtil::isBigVersion(current, version)) {
        core::NotificationCenter::defaultCenter().post(kNoUpdateNotification);
        return;
    }
    auto& state = KVRPToolConstants::getInstance();
    state.appPath = core::stringMember(reply, "apppath");
    const core::Value* force = core::member(reply, "isforce");
    state.isforce = force != nullptr && core::boolValue(*force);
    std::vector<std::string> others;
    std::optional<std::string> cancel;
    // A forced update offers only the one button, so it cannot be skipped.
    if (state.isforce) {
        cancel = "立即更新";
    } else {
        cancel = "跳过";
        others.push_back("立即更新");
    }
    auto alert = std::make_shared<ui::AlertView>("发现新版本:" + version, core::stringMember(reply, "appvinfo").value_or(""),
                                                 weak_from_this(), cancel, others);
    alert->show();
}

void KVRPUpdateCheck::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // When the update is forced, any button starts it. Otherwise only index 1 does, which is taken
    // to be the one other button, "立即更新", after the cancel "跳过".
    if (KVRPToolConstants::getInstance().isforce || buttonIndex == 1) startUpdate();
}

bool KVRPUpdateCheck::isAllowedUpdateURL(const std::string& url) {
    const auto parsed = net::Url::parse(url);
    return parsed && (parsed->scheme() == "https" || parsed->scheme() == "itms-apps");
}

bool KVRPUpdateCheck::startUpdate() {
    const auto& path = KVRPToolConstants::getInstance().appPath;
    if (!path || !isAllowedUpdateURL(*path)) return false;
    return ui::Application::sharedApplication().openURL(*path);
}
