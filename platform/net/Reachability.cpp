/*
 * Finds whether the network can be reached, by a test's probe or by scanning the machine's
 * interfaces, and watches that status from the main run loop. startNotifier records the current
 * status and posts a check every kCheckInterval seconds. Each check compares the status with the
 * last one, tells the observers on a change, and posts the next check only while notifying stays
 * on. stopNotifier clears the flag and cancels the pending call.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/core/NoDestructor.h"

namespace net {

Reachability& Reachability::shared() {
    core::RunLoop::main();
    // Screens kept by the application until the very end stop observing as they go.
    static core::NoDestructor<Reachability> reachability;
    return *reachability;
}

NetworkStatus Reachability::systemStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkStatus::notReachable;
    NetworkStatus status = NetworkStatus::notReachable;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        // Any up and running interface that is not loopback and has an IPv4 or IPv6 address counts
        // as Wi-Fi, so this scan never answers reachableViaWWAN.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            status = NetworkStatus::reachableViaWiFi;
            break;
        }
    }
    freeifaddrs(list);
    return status;
}

NetworkStatus Reachability::currentReachabilityStatus() const { return probe_ ? probe_() : systemStatus(); }

void Reachability::setProbe(Probe probe) { probe_ = std::move(probe); }

std::uint64_t Reachability::addObserver(Observer observer) {
    const std::uint64_t id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void Reachability::removeObserver(std::uint64_t id) { observers_.erase(id); }

void Reachability::startNotifier() {
    if (notifying_) return;
    notifying_ = true;
    lastStatus_ = currentReachabilityStatus();
    scheduleCheck();
}

void Reachability::stopNotifier() {
    notifying_ = false;
    pending_.cancel();
}

void Reachability::scheduleCheck() {
    pending_ = core::RunLoop::main().postDelayed(kCheckInterval, [this] { check(); });
}

void Reachability::check() {
    if (!notifying_) return;
    const NetworkStatus status = currentReachabilityStatus();
    if (status != lastStatus_) {
        lastStatus_ = status;
        // A copy: an observer may add or remove observers.
        const auto observers = observers_;
        for (const auto& [id, observer] : observers) {
            // An observer that an earlier one removed during this round is skipped, though it is
            // still in the copy.
            if (observers_.count(id) != 0) observer(status);
        }
    }
    // An observer may have stopped the notifier; then no further check is posted.
    if (notifying_) scheduleCheck();
}

}  // namespace net
