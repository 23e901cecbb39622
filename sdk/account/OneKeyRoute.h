#pragma once

#include <optional>

#include "sdk/core/KVRPUserInfo.h"

// Where the launcher's one-key sign-in goes once the passport host has sent its configuration.
// A pure decision, so that the launcher only carries it out.
enum class OneKeyRoute {
    passportSignIn,  // the archived passport and password
    textMessage,     // the composer with the device's id for the server's number
    oneKeyToken,     // the archived account id and device id
    fastRegister,    // a store platform account for a device that cannot send text messages
    emptyAlert,      // the server offers no text message: nothing to do
};

// `archived` is the record of "info.quoll", nothing when there is no readable one.
OneKeyRoute decideOneKeyRoute(const std::optional<KVRPUserInfo>& archived, bool isSendMsg, int sendState, bool canSendText);
