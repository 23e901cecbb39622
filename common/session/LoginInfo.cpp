/*
 * Answers sign-in and card questions from the shared subscriber's fields; the card tests compare
 * the card type text exactly.
 */
#include "common/session/LoginInfo.h"

#include <array>
#include <string_view>

#include "common/util/GToolUtil.h"

LoginInfo& LoginInfo::sharedInstance() {
    static LoginInfo info;
    return info;
}

bool LoginInfo::isLogined() const {
    return !GToolUtil::isEmpty(loginPhone) && !GToolUtil::isEmpty(loginPassword);
}

void LoginInfo::clearUserData() {
    userID = std::string();
    identify = std::string();
    source = std::string();
}

bool LoginInfo::is9Card() const {
    static constexpr std::array<std::string_view, 15> kNineCards = {"1",  "2",  "3",  "4",  "5",  "7",  "8", "10",
                                                                   "11", "12", "13", "14", "17", "20", "21"};
    // Without a card type no card matches; with one, it must equal a listed text exactly, so "04"
    // or " 4" match nothing.
    if (!cardType) return false;
    for (auto card : kNineCards) {
        if (*cardType == card) return true;
    }
    return false;
}

bool LoginInfo::is399Card() const { return cardType == "2"; }
bool LoginInfo::is199Card() const { return cardType == "4"; }
bool LoginInfo::is999Card() const { return cardType == "1"; }

// The tests run in this order, and any other card, or none at all, gets the fallback label.
std::string LoginInfo::cardName() const {
    if (is999Card()) return "999";
    if (is199Card()) return "199";
    if (is399Card()) return "399";
    return "其他";
}
