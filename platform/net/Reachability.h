#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/RunLoop.h"

namespace net {

enum class NetworkStatus {
    notReachable = 0,
    reachableViaWWAN = 1,  // cellular
    reachableViaWiFi = 2,
};

// Whether the network can be reached, and by what. The shared monitor reads the machine's interfaces
// unless a test gives it another probe. Main thread only.
class Reachability {
public:
    using Probe = std::function<NetworkStatus()>;
    using Observer = std::function<void(NetworkStatus)>;

    // How often a started notifier looks again, in seconds of the main loop's clock.
    static constexpr double kCheckInterval = 2.0;

    static Reachability& shared();

    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::notReachable; }

    // Replaces how the status is found; an empty probe goes back to the machine's interfaces.
    void setProbe(Probe probe);

    // Observers hear every change of status while the notifier runs.
    std::uint64_t addObserver(Observer observer);
    void removeObserver(std::uint64_t id);
    void startNotifier();
    void stopNotifier();

    // On Linux: Wi-Fi when an interface other than loopback is up and has an address, else none.
    static NetworkStatus systemStatus();

private:
    void check();
    void scheduleCheck();

    Probe probe_;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserver_ = 1;
    bool notifying_ = false;
    NetworkStatus lastStatus_ = NetworkStatus::notReachable;
    core::DelayedCall pending_;
};

}  // namespace net
