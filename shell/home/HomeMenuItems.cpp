/*
 * Builds the home page's two shortcut tables as new value arrays of item objects, a fresh table on
 * every call.
 */
#include "shell/home/HomeMenuItems.h"

#include "platform/core/Localization.h"

core::Value HomeMenuItems::grid() {
    using core::Localization;
    // The grid is not in id order. Item 7 has an empty jump URL, and item 5 has neither a jump URL
    // nor a sign-in flag, so both act by their ids and item 5 needs no sign-in.
    return core::Value::array({
        {{"MID", "9"}, {"MTitle", "查账单"}, {"MImage", "账单"}, {"MJumpUrl", "/mobile/querybill.html"}, {"MNeedLogin", "1"}},
        {{"MID", "8"}, {"MTitle", "续约及资费变更"}, {"MImage", "续约变更"}, {"MJumpUrl", "/mobile/business.html"},
         {"MNeedLogin", "1"}},
        {{"MID", "6"}, {"MTitle", "来电显示"}, {"MImage", "来电显示"}, {"MJumpUrl", "/mobile/auto_showcall.html"},
         {"MNeedLogin", "1"}},
        {{"MID", "3"}, {"MTitle", "免费领包"}, {"MImage", "领包记录"}, {"MJumpUrl", "/mobile/free.html"}, {"MNeedLogin", "1"}},
        {{"MID", "2"}, {"MTitle", "查详单"}, {"MImage", "详单"}, {"MJumpUrl", "/mobile/bill_detail.html"}, {"MNeedLogin", "1"}},
        {{"MID", "7"}, {"MTitle", "补换卡"}, {"MImage", "补换卡"}, {"MJumpUrl", ""}, {"MNeedLogin", "1"}},
        {{"MID", "1"}, {"MTitle", Localization::localizedString("KSHENGJI_4G")}, {"MImage", "4g"},
         {"MJumpUrl", "/international/4G.html"}, {"MNeedLogin", "1"}},
        {{"MID", "5"}, {"MTitle", Localization::localizedString("KZHOUKA_LUNTAN")}, {"MImage", "宙卡论坛-1"}},
    });
}

core::Value HomeMenuItems::quickBar() {
    // Only item 11 lacks the sign-in flag; item 12 acts by its id, since its jump URL is empty.
    return core::Value::array({
        {{"MID", "11"}, {"MTitle", "快速充值"}, {"MImage", "快速充值"}, {"MJumpUrl", "/mcharge/qcharge.html"},
         {"MTxtColor", "FB4A38"}},
        {{"MID", "12"}, {"MTitle", "话费余额"}, {"MImage", "话费余额"}, {"MJumpUrl", ""}, {"MNeedLogin", "1"},
         {"MTxtColor", "FEC42D"}},
        {{"MID", "14"}, {"MTitle", "购买资费包"}, {"MImage", "购买资费包"}, {"MJumpUrl", "/mobile/pack_buy.html"},
         {"MNeedLogin", "1"}, {"MTxtColor", "36CA8A"}},
    });
}
