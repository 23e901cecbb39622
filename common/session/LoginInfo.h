#pragma once

#include <map>
#include <optional>
#include <string>

// The subscriber signed in to the operator platform, one per process and held in memory only (the
// stored credentials belong to the operator sign-in). Signed in exactly when `isLogined()` says so.
class LoginInfo {
public:
    static LoginInfo& sharedInstance();

    // Phone of the signed-in subscriber; sign-out clears it to the empty text or to nothing.
    std::optional<std::string> loginPhone;
    // The password as typed; memory only.
    std::optional<std::string> loginPassword;
    std::optional<std::string> userHeadPort;
    std::optional<std::string> userID = std::string();
    std::optional<std::string> identify = std::string();
    std::optional<std::string> cHeadPort;
    // Card type of the subscriber's SIM as a decimal text ("4"); absent until the first sign-in.
    std::optional<std::string> cardType;
    std::optional<std::string> source = std::string("0");
    // Absolute web-page URL -> analytics event id.
    std::map<std::string, std::string> eventKeys;
    // Absolute web-page URL -> feature switch; "0" means the page is not offered for this card.
    std::map<std::string, std::string> onlineConfigDict;

    bool isLogined() const;
    // Resets user id, identity and source; the phone is cleared by whoever signs out.
    void clearUserData();

    bool is9Card() const;
    bool is399Card() const;
    bool is199Card() const;
    bool is999Card() const;
    std::string cardName() const;

private:
    LoginInfo() = default;
};
