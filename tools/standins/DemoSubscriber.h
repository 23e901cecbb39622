#pragma once

#include <string>

namespace standins {

// The one subscriber the stand-ins know: a passport account and the operator account behind it,
// signed in with the same name and password.
struct DemoSubscriber {
    std::string account = "17088886666";
    std::string password = "demo2026";
    std::string phone = "17088886666";
    std::string userId = "100086";
    std::string identity = "7d1c2e9a4b";
    std::string cardType = "4";
    std::string source = "0";
    std::string customName = "周晓明";
    std::string cardName = "宙卡畅享199";
    long passportAccountId = 20261213;
    // In fen (hundredths of a yuan).
    long balanceFen = 5860;
    // The virtual currency (栗栗币) the account tab shows.
    long biboBalance = 1280;
    // What is left this month: minutes and texts (sent as text), data in megabytes.
    std::string voiceRemain = "612";
    std::string messagesRemain = "87";
    double dataRemainMegabytes = 13568.5;
};

}  // namespace standins
