#include "tests/support/ClosedPort.h"

#include <gtest/gtest.h>
#include <httplib.h>

// The closed address stays closed for the test's life: no server started meanwhile, by this test
// or another running beside it, can take its port.
TEST(ClosedPort, NoServerCanTakeThePortWhileItIsHeld) {
    const std::string url = testsupport::closedPortURL();
    const auto port = std::stoi(url.substr(url.rfind(':') + 1));
    httplib::Server server;
    EXPECT_FALSE(server.bind_to_port("127.0.0.1", port));
    EXPECT_EQ(testsupport::closedPortURL("/x"), url + "/x");

    httplib::Client client("127.0.0.1", port);
    EXPECT_FALSE(client.Get("/"));
}
