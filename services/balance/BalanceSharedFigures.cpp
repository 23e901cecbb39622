/*
 * Copies one balance load's figures into the app group's shared suite for the companion extension.
 * Each reply is narrowed to its success value, each member is stored through `store`, and the
 * write time is stamped only when a figure was stored. The suite is synchronized once, after every
 * key is set.
 */
#include "services/balance/BalanceSharedFigures.h"

#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "services/balance/BalanceReplies.h"
#include "common/session/SharedDataSuite.h"

namespace {

// Stores the value when there is one; answers whether it did.
bool store(core::UserDefaults& suite, const core::Value* value, const char* key) {
    if (!value) return false;
    suite.setObject(*value, key);
    return true;
}

}  // namespace

void BalanceSharedFigures::write(const std::optional<core::Value>& userInfo, const std::optional<core::Value>& balance,
                                 const std::optional<core::Value>& resource) {
    const auto suite = SharedDataSuite::suite();
    // Without the group suite nothing is written, not even the password.
    if (!suite) return;
    const core::Value* info = BalanceReplies::successValue(userInfo);
    const core::Value* resources = BalanceReplies::successValue(resource);
    store(*suite, BalanceReplies::presentMember(info, "phone"), SharedDataSuite::kUserNameKey);
    // `figures` counts only the balance, data and voice; a load that yields just the phone leaves
    // the stamp as it was.
    bool figures = store(*suite, BalanceReplies::successValue(balance), kBalanceKey);
    // `store` sits left of `||` so it always runs; written as `figures || store(...)` it would be
    // skipped once an earlier figure had been stored.
    figures = store(*suite, BalanceReplies::presentMember(resources, "flowRemainSize"), kDataKey) || figures;
    figures = store(*suite, BalanceReplies::presentMember(resources, "voiceRemainSize"), kVoiceKey) || figures;
    if (const auto& passport = XSDataCenter::getInstance().userInfo) SharedDataSuite::storePassword(passport->password);
    if (figures) suite->setObject(core::DateFormatter(kWrittenAtFormat).stringFromDate(core::Date::now()), kWrittenAtKey);
    suite->synchronize();
}
