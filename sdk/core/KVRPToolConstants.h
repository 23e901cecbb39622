#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Bytes.h"
#include "sdk/core/KVRPUserInfo.h"

class OrderModel;

// The SDK's one state object: the current user record, the base URL of the next request, the
// one-key sign-in configuration, the pay context and a few device values. Nothing here is stored;
// only the user record is archived, by its writers. Main thread only.
struct KVRPToolConstants {
    static KVRPToolConstants& getInstance();

    KVRPUserInfo userInfo;
    // Base URL (scheme and host) of the service the next request goes to.
    std::optional<std::string> goldServerIP;
    // Base URL of the store platform for the balance and deduct requests.
    std::optional<std::string> quollNetIp;
    // Base URL of the registration service, ending in "/"; registrationBase() at first.
    std::optional<std::string> HTTP_ADDRESS;
    // The registration service's default base: the folder "/QuollStatisticTool/" of the registration
    // server (setting "sdk.registrationHost").
    static std::string registrationBase();

    // One-key sign-in configuration.
    int SENDSTATE = 0;
    int RECEIVESTATE = 0;
    std::optional<std::string> TARGETNUMBER;
    bool ISSENDMSG = false;
    std::optional<std::string> SMSContent;

    // Pay context of the pay centre.
    std::optional<std::string> payAccount;
    std::optional<std::string> payAccessId;
    std::optional<std::string> payAccessType;
    std::optional<std::string> payGameId;
    std::optional<std::string> payFrom;
    std::optional<std::string> areaID;
    std::optional<std::string> areaName;
    int leastCharge = 0;
    int currPlateId = 0;
    std::optional<std::string> plateName;
    // The current order: the last order-create reply, none when it was no JSON object.
    std::shared_ptr<const OrderModel> orderModel;

    // Image bytes of the last captcha probe.
    std::optional<core::Bytes> codeImage;
    // Update URL of the version check and whether the update is forced.
    std::optional<std::string> appPath;
    bool isforce = false;
    bool isBackGroud = false;
    std::int64_t startTime = 0;
    // The push token as upper-case hex.
    std::optional<std::string> deviceToken;
    bool isDebug = false;
    int gameId = -1;
    // The statistics-collection URL (setting "sdk.statisticsURL").
    std::string caijiIp;

private:
    KVRPToolConstants();
};
