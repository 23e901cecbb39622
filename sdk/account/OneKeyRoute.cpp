#include "sdk/account/OneKeyRoute.h"

namespace {

bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

OneKeyRoute decideOneKeyRoute(const std::optional<KVRPUserInfo>& archived, bool isSendMsg, int sendState, bool canSendText) {
    const OneKeyRoute commonEnding = sendState == 1 ? OneKeyRoute::textMessage : OneKeyRoute::emptyAlert;
    if (!archived) return canSendText ? commonEnding : OneKeyRoute::fastRegister;
    if (isSet(archived->passport)) return OneKeyRoute::passportSignIn;
    if (!isSet(archived->token) && isSendMsg && sendState == 1) return OneKeyRoute::textMessage;
    // An empty account id or device id still counts: the token request is the server's to refuse.
    if (archived->aid && archived->UUID) return OneKeyRoute::oneKeyToken;
    return commonEnding;
}
