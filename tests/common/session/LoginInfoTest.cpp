/*
 * Tests the shared LoginInfo user: its values when the process first creates it, when it counts as
 * signed in, what clearUserData resets, and how the cardType text maps to the card checks and the
 * display name. The first test runs in a fresh process to see initial values. The others change
 * the one shared instance and set each field they read.
 */
#include "common/session/LoginInfo.h"

#include <gtest/gtest.h>

#include "common/session/ConfigUtils.h"
#include "common/session/Utils.h"
#include "tests/support/FreshProcess.h"

// The shared user as the process first makes it, so in a process of its own.
TEST(LoginInfo, AFreshUserIsSignedOutWithItsInitialValues) {
    testsupport::inFreshProcess([] {
        const auto& info = LoginInfo::sharedInstance();
        EXPECT_FALSE(info.isLogined());
        EXPECT_EQ(info.userID, "");
        EXPECT_EQ(info.identify, "");
        EXPECT_EQ(info.source, "0");
        EXPECT_EQ(info.cardType, std::nullopt);
        // With no card type no check holds, and cardName gives the same fallback text as for any
        // unknown card.
        EXPECT_FALSE(info.is9Card() || info.is199Card() || info.is399Card() || info.is999Card());
        EXPECT_EQ(info.cardName(), "其他");
        EXPECT_FALSE(ConfigUtils::sharedInstance().isShowConsume);
        EXPECT_FALSE(Utils::sharedInstance().isSelctedFromTabbar);
    });
}

TEST(LoginInfo, SignedInOnlyWhenPhoneAndPasswordAreBothNonEmpty) {
    struct Case {
        std::optional<std::string> phone, password;
        bool signedIn;
    } cases[] = {
        {"13800000000", "secret", true}, {"13800000000", std::nullopt, false}, {"13800000000", "", false},
        {"", "secret", false},           {std::nullopt, "secret", false},      {"0", "0", true},
    };
    auto& info = LoginInfo::sharedInstance();
    // isLogined needs both values present and non-empty, and their content is not checked, so "0"
    // and "0" count as signed in.
    for (const auto& c : cases) {
        info.loginPhone = c.phone;
        info.loginPassword = c.password;
        EXPECT_EQ(info.isLogined(), c.signedIn) << c.phone.value_or("<none>") << " / " << c.password.value_or("<none>");
    }
}

TEST(LoginInfo, ClearUserDataResetsOnlyTheIdentityFields) {
    auto& info = LoginInfo::sharedInstance();
    info.loginPhone = "13800000000";
    info.loginPassword = "secret";
    info.userID = "42";
    info.identify = "token";
    info.cardType = "4";
    info.onlineConfigDict["http://h/page.html"] = "0";
    // clearUserData empties userID, identify and source. source ends up empty, not at its initial
    // "0", and the phone, password, card and config map stay as they are.
    info.clearUserData();
    EXPECT_EQ(info.userID, "");
    EXPECT_EQ(info.identify, "");
    EXPECT_EQ(info.source, "");
    EXPECT_EQ(info.loginPhone, "13800000000");
    EXPECT_EQ(info.loginPassword, "secret");
    EXPECT_EQ(info.cardType, "4");
    EXPECT_EQ(info.onlineConfigDict.size(), 1u);
}

TEST(LoginInfo, CardPredicatesAndNames) {
    struct Case {
        std::optional<std::string> card;
        bool nine, c399, c199, c999;
        const char* name;
    } cases[] = {
        {"1", true, false, false, true, "999"},    {"2", true, true, false, false, "399"},
        {"4", true, false, true, false, "199"},    {"21", true, false, false, false, "其他"},
        {"6", false, false, false, false, "其他"}, {"19", false, false, false, false, "其他"},
        {" 4", false, false, false, false, "其他"}, {std::nullopt, false, false, false, false, "其他"},
    };
    auto& info = LoginInfo::sharedInstance();
    // Matching is on the exact text, so " 4" with a leading space matches nothing. is9Card covers
    // more codes than the three named cards: "21" is a 9 card but takes the fallback name, and "1"
    // counts as both a 9 card and a 999 card.
    for (const auto& c : cases) {
        info.cardType = c.card;
        const std::string label = c.card.value_or("<none>");
        EXPECT_EQ(info.is9Card(), c.nine) << label;
        EXPECT_EQ(info.is399Card(), c.c399) << label;
        EXPECT_EQ(info.is199Card(), c.c199) << label;
        EXPECT_EQ(info.is999Card(), c.c999) << label;
        EXPECT_EQ(info.cardName(), c.name) << label;
    }
}
