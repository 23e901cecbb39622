#pragma once

#include <memory>

#include "platform/net/Reachability.h"

// The monitor of the internet connection that the operator side asks for the network status. It is
// never started: it is only asked for the status of the moment. Main thread only.
class GReachability {
public:
    // The monitor set last, or the platform's shared monitor when none was set.
    static std::shared_ptr<net::Reachability> sharedReachability();
    // Replaces the shared monitor; an empty one goes back to the platform's.
    static void setSharedReachability(std::shared_ptr<net::Reachability> reachability);
};
