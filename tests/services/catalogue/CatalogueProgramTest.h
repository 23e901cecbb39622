#pragma once

#include "tests/common/net/OperatorPlatformFixture.h"

namespace cataloguetest {

// Every catalogue test that reaches the app's settings runs on this: the app reads them once per
// process, so all tests of the program name the same ones, whichever runs first. The store platform
// is the program's loopback server, and the resource server its "/res" folder.
class CatalogueProgramTest : public testsupport::OperatorPlatformTest {
protected:
    core::Value moreSettings() const override {
        return {{"sdk", {{"storeHost", server.url("")}}}, {"hosts", {{"resourceServer", server.url("/res")}}}};
    }
};

}  // namespace cataloguetest
