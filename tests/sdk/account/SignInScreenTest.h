/*
 * Builds on the account-screen fixture so that each test starts with kDeviceRecord as the shared
 * user record. The name of every sign-in success, sign-in failure and go-back failure notification
 * is appended to posted in the order it is posted. Helpers wait for a condition or for a count of
 * requests to a path, and read back the fields a request sent.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "sdk/core/KVRPToolConstants.h"
#include "tests/sdk/account/AccountScreenFixture.h"
#include "tests/sdk/core/SignInAnswers.h"

namespace sdktest {

// The account screens' fixture with the set-up record in place and the sign-in notifications
// written down as they are posted.
class SignInScreenTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        for (const char* name : {"VxcLoginSucceedNotification", "VxcLoginFailNotification", "VxcGobackFailNotification"}) {
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const core::Notification& n) { posted.push_back(n.name); }));
        }
        // Assigned after the base SetUp, so every test starts from kDeviceRecord in the shared
        // singleton, whatever was there before.
        user() = kDeviceRecord;
    }

    static KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

    void runUntil(const std::function<bool()>& condition) { waitFor(condition); }
    void waitForRequests(const std::string& path, std::size_t count) {
        waitFor([&] { return server.requestsFor(path).size() >= count; });
    }
    Fields sentFields(const std::string& path, std::size_t index = 0) const {
        const auto requests = sent(path);
        // An index past the requests sent so far yields empty Fields rather than failing.
        return index < requests.size() ? fieldsOf(requests[index].body) : Fields{};
    }

    std::vector<core::Observation> observations;
    std::vector<std::string> posted;
};

}  // namespace sdktest
