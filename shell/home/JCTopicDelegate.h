#pragma once

#include <cstdint>

#include "platform/core/Value.h"

// What the banner carousel tells its owner.
class JCTopicDelegate {
public:
    virtual ~JCTopicDelegate() = default;
    // A page was tapped: the banner item it shows (a copied page hands over the same item).
    virtual void didClick(const core::Value& item) = 0;
    // The real page now showing, of `total` real items.
    virtual void currentPage(std::int32_t page, std::uint64_t total) = 0;
};
