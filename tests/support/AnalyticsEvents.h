#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/vendor/AnalyticsClient.h"

namespace testsupport {

// The analytics events recorded since this was made. The client keeps every event of its process,
// so a test program run whole counts each test's own from where the test began.
class AnalyticsEvents {
public:
    AnalyticsEvents() : before_(vendor::AnalyticsClient::shared().events().size()) {}

    std::vector<std::string> recorded() const {
        const auto& all = vendor::AnalyticsClient::shared().events();
        return {all.begin() + static_cast<std::ptrdiff_t>(before_), all.end()};
    }

private:
    std::size_t before_;
};

}  // namespace testsupport
