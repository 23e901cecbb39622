// The launcher's route decision after the one-key configuration, as a table.
#include "sdk/account/OneKeyRoute.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the archived record (std::nullopt when none is kept), the two server send
// flags, whether the device can send text, and the route decideOneKeyRoute must return.
struct Case {
    const char* name;
    std::optional<KVRPUserInfo> archived;
    bool isSendMsg;
    int sendState;
    bool canSendText;
    OneKeyRoute expected;
};

// An archived record with a token and both ids set; the table expects it to take the one-key token
// route.
const KVRPUserInfo kAnonymous{.token = "T", .UUID = "41", .aid = "7"};

}  // namespace

TEST(OneKeyRouteTest, FirstRuleThatAppliesWins) {
    // Read top to bottom, the rows fix the rule order. A non-empty passport signs in. An empty or
    // missing token goes to a text message only when isSendMsg is true and sendState is 1, and to
    // a token request otherwise. A token with both UUID and aid present, even empty, requests a
    // token. The remaining rows are decided by sendState and canSendText, and an archived record
    // never yields fastRegister.
    const Case cases[] = {
        {"passport signs in, also with an empty token", KVRPUserInfo{.token = "", .passport = "p", .password = "x"}, true,
         1, true, OneKeyRoute::passportSignIn},
        {"passport beats an account id", KVRPUserInfo{.token = "T", .UUID = "41", .aid = "7", .passport = "p"}, false, 0,
         true, OneKeyRoute::passportSignIn},
        {"empty passport does not count", KVRPUserInfo{.token = "T", .UUID = "41", .aid = "7", .passport = ""}, false, 0,
         true, OneKeyRoute::oneKeyToken},
        {"no token, server sends text: message even with an account id",
         KVRPUserInfo{.token = "", .UUID = "41", .aid = "7"}, true, 1, true, OneKeyRoute::textMessage},
        {"missing token counts as empty", KVRPUserInfo{.UUID = "41", .aid = "7"}, true, 1, true, OneKeyRoute::textMessage},
        {"no token but the server sends no text: token request", KVRPUserInfo{.token = "", .UUID = "41", .aid = "7"},
         false, 1, true, OneKeyRoute::oneKeyToken},
        {"no token, send state off: token request", KVRPUserInfo{.token = "", .UUID = "41", .aid = "7"}, true, 2, true,
         OneKeyRoute::oneKeyToken},
        {"token with account id and device id", kAnonymous, true, 1, true, OneKeyRoute::oneKeyToken},
        {"empty account id still counts", KVRPUserInfo{.token = "T", .UUID = "", .aid = ""}, false, 0, true,
         OneKeyRoute::oneKeyToken},
        {"no account id: common ending with text", KVRPUserInfo{.token = "T", .UUID = "41"}, false, 1, true,
         OneKeyRoute::textMessage},
        {"no device id: common ending without text", KVRPUserInfo{.token = "T", .aid = "7"}, false, 0, true,
         OneKeyRoute::emptyAlert},
        {"archived record: fast register never chosen", KVRPUserInfo{.token = "T"}, false, 0, false,
         OneKeyRoute::emptyAlert},
        {"no archive, cannot send text", std::nullopt, true, 1, false, OneKeyRoute::fastRegister},
        {"no archive, can send, send state 1", std::nullopt, false, 1, true, OneKeyRoute::textMessage},
        {"no archive, can send, other send state", std::nullopt, true, 0, true, OneKeyRoute::emptyAlert},
    };
    for (const auto& c : cases) {
        // The case name is streamed into the failure message, and EXPECT_EQ lets the loop check
        // every row even after one fails.
        EXPECT_EQ(decideOneKeyRoute(c.archived, c.isSendMsg, c.sendState, c.canSendText), c.expected) << c.name;
    }
}
