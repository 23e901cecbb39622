/*
 * Joins the fixed invitation text directly to the setting "share.url".
 */
#include "services/settings/InvitationText.h"

#include "platform/core/Settings.h"

std::string invitationText() {
    return std::string("我在使用袋鼬宙卡，袋鼬宙卡零月租无套餐，电话上网最低9分钱， 你也快来买一张吧。") +
           core::Settings::shared().text("share.url");
}
