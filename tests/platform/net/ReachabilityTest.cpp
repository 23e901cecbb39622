/*
 * Tests the process-wide reachability monitor through an injected probe and a manual clock. A
 * probe set on it decides the status until it is set back to null, which restores the system
 * status. With the notifier started, each clock advance of one check interval polls the probe
 * once, and observers hear only changes. A removed observer hears nothing more. The last test
 * registers a static observer that removes itself while the process ends.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/TestEnvironment.h"

using net::NetworkStatus;
using net::Reachability;

TEST(Reachability, AnInjectedProbeDecidesTheStatus) {
    auto& reachability = Reachability::shared();
    NetworkStatus current = NetworkStatus::reachableViaWWAN;
    // The probe captures `current` by reference, so each later assignment changes what the next
    // query sees without setting the probe again.
    reachability.setProbe([&] { return current; });
    EXPECT_EQ(reachability.currentReachabilityStatus(), NetworkStatus::reachableViaWWAN);
    EXPECT_TRUE(reachability.isReachable());
    current = NetworkStatus::notReachable;
    EXPECT_FALSE(reachability.isReachable());
    reachability.setProbe(nullptr);
    EXPECT_EQ(reachability.currentReachabilityStatus(), Reachability::systemStatus());
}

TEST(Reachability, ObserversHearEachChangeWhileTheNotifierRuns) {
    auto& reachability = Reachability::shared();
    NetworkStatus current = NetworkStatus::reachableViaWiFi;
    reachability.setProbe([&] { return current; });
    std::vector<NetworkStatus> heard;
    const auto id = reachability.addObserver([&](NetworkStatus status) { heard.push_back(status); });
    reachability.startNotifier();

    testsupport::manualClock().advance(Reachability::kCheckInterval);
    EXPECT_TRUE(heard.empty());  // no change yet
    current = NetworkStatus::notReachable;
    // Each advance of one interval runs one check: notReachable here, then reachableViaWWAN below,
    // gives two changes heard in that order.
    testsupport::manualClock().advance(Reachability::kCheckInterval);
    current = NetworkStatus::reachableViaWWAN;
    testsupport::manualClock().advance(Reachability::kCheckInterval);
    EXPECT_EQ(heard, (std::vector<NetworkStatus>{NetworkStatus::notReachable, NetworkStatus::reachableViaWWAN}));

    // After removal the change back to WiFi reaches no one, so the count stays at two.
    reachability.removeObserver(id);
    current = NetworkStatus::reachableViaWiFi;
    testsupport::manualClock().advance(Reachability::kCheckInterval);
    EXPECT_EQ(heard.size(), 2u);

    // The probe captures this test's local `current`, so it is cleared before the shared monitor
    // outlives the test.
    reachability.stopNotifier();
    reachability.setProbe(nullptr);
}

// A screen that the application keeps to the end stops observing while the process ends, after the
// monitor's own static storage would have gone.
TEST(Reachability, AnObserverMayLeaveWhileTheProcessEnds) {
    struct LeavesAtExit {
        std::uint64_t id = 0;
        ~LeavesAtExit() { net::Reachability::shared().removeObserver(id); }
    };
    static LeavesAtExit leaver;  // made before the monitor, so torn down after it
    leaver.id = net::Reachability::shared().addObserver([](net::NetworkStatus) {});
    EXPECT_NE(leaver.id, 0u);
}
