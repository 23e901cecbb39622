#include "common/util/GReachability.h"

#include <utility>

namespace {

std::shared_ptr<net::Reachability>& replacement() {
    static std::shared_ptr<net::Reachability> monitor;
    return monitor;
}

}  // namespace

std::shared_ptr<net::Reachability> GReachability::sharedReachability() {
    if (replacement()) return replacement();
    // The platform's monitor lives for the process; the pointer shares it without owning it.
    return std::shared_ptr<net::Reachability>(std::shared_ptr<net::Reachability>(), &net::Reachability::shared());
}

void GReachability::setSharedReachability(std::shared_ptr<net::Reachability> reachability) {
    replacement() = std::move(reachability);
}
