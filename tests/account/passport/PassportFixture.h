#pragma once

#include "common/session/LoginInfo.h"
#include "common/session/XSDataCenter.h"
#include "tests/common/net/OperatorPlatformFixture.h"

namespace testsupport {

// Signs out what a test signed in: the operator subscriber and the passport session live as long as
// the process, and the next test starts as the app does at launch.
inline void signOutAsAtLaunch() {
    auto& user = LoginInfo::sharedInstance();
    user.loginPhone.reset();
    user.loginPassword.reset();
    user.userHeadPort.reset();
    user.cHeadPort.reset();
    user.cardType.reset();
    user.userID = std::string();
    user.identify = std::string();
    user.source = std::string("0");
    user.eventKeys.clear();
    user.onlineConfigDict.clear();
    auto& center = XSDataCenter::getInstance();
    center.userInfo.reset();
    center.state = false;
    center.notice.clear();
    center.lastPassport.clear();
    center.sessionId.clear();
    center.aid.clear();
}

// The loopback server stands in for the operator platform, the passport service and the
// account-security service, with production's passport configuration. Every test of a program
// shares these settings, which the app reads once.
class PassportServiceTest : public OperatorPlatformTest {
protected:
    void SetUp() override {
        OperatorPlatformTest::SetUp();
        auto& center = XSDataCenter::getInstance();
        center.setIsDebug(false);
        center.quoll_innerme_web_url = server.url("");
    }

    void TearDown() override {
        signOutAsAtLaunch();
        OperatorPlatformTest::TearDown();
    }

    core::Value moreSettings() const override { return {{"passport", {{"accountSecurityHost", server.url("")}}}}; }
};

}  // namespace testsupport
