#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/net/HttpClientBase.h"
#include "platform/core/RunLoop.h"
#include "tests/services/catalogue/CatalogueProgramTest.h"

namespace cataloguetest {

// The program's loopback server standing in for the store platform, and a `Listener` (a delegate of
// the requests under test that counts its calls in `calls`) for the requests to tell.
template <typename Listener>
class StorePlatformFixture : public CatalogueProgramTest {
protected:

    // Starts the request with the listener as delegate, lets go of it, and runs until the delegate
    // has heard (and a little beyond, to catch a second call).
    template <typename Request, typename Start>
    void run(Start start) {
        auto request = HttpClientBase::create<Request>();
        request->setDelegate(listener);
        start(*request);
        request.reset();
        core::RunLoop::main().runUntil([&] { return listener->calls > 0; }, 10.0);
        core::RunLoop::main().runUntilIdle();
    }

    // The one request received for the path.
    testsupport::ReceivedRequest only(std::string_view path) {
        const auto received = server.requestsFor(path);
        EXPECT_EQ(received.size(), 1u) << path;
        return received.empty() ? testsupport::ReceivedRequest{} : received.front();
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}  // namespace cataloguetest
