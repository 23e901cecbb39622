#pragma once

#include "platform/core/Value.h"
#include "tests/common/net/OperatorPlatformFixture.h"

namespace testsupport {

// The operator platform and its single-sign-on ticket service, both the program's one loopback
// server. The settings that name them are read once per process, so every test of the program asks
// for these same ones.
class OperatorHostsTest : public OperatorPlatformTest {
protected:
    static constexpr const char* kStore = "https://store.vorndal.example";

    core::Value moreSettings() const override {
        return {{"requestLayer", {{"ssoTicketService", server.url("")}, {"storeBase", kStore}}}};
    }
};

}  // namespace testsupport
