#pragma once

#include <string>

#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPUserInfo.h"
#include "tests/sdk/core/FormFields.h"

namespace sdktest {

// A record as the host's set-up leaves it, with a device id whose signatures are known answers.
inline const KVRPUserInfo kDeviceRecord{.token = "", .phoneNo = "", .UUID = "4142", .sourceUUID = "dev-1", .aid = "",
                                        .appid = "36", .identity = "", .uPhoto = "", .uNickName = "", .passport = "",
                                        .password = "", .channel = "1", .appchannel = "1", .platformid = "998",
                                        .platformversion = "1.0.0"};

// The passport sign-in of "p1" with "pw" from kDeviceRecord: account = hex of "p1", pwd = upper-case
// md5 of "pw"; the signature over the envelope's values, account, pwd, uuid, "36", "json" and the key.
inline const std::string kPassportSignInBody =
    "accessId=116&accessPasswd=AccessPw123456&accessType=6&returnType=json&extendValue=AP"
    "&account=7031&pwd=8FE4C11451281C094A6578E6DDBF5EED&uuid=4142&gameId=36"
    "&sVerifyStr=363D01AB838F3D0BE2523E1BF4EECE6A";

// The store sign-in that follows it when the passport host answers session "S1" for account 5.
inline Fields storeSignInFields() {
    return {{"cImei", "dev-1"},
            {"nAppId", "36"},
            {"cSessionId", "S1"},
            {"nUserId", "5"},
            {"uuid", "dev-1"},
            {"sExtend", R"({"cChannel":"1","cPhoneModel":")" + CMQuollUtil::deviceString() + R"("})"},
            {"cChannel", "1"},
            {"cAppChannel", "1"},
            {"iPlatformId", "998"},
            {"cPlatformVersion", "1.0.0"},
            {"cSdkVersion", "1.1.9"}};
}

}  // namespace sdktest
