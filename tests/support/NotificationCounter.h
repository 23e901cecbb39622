#pragma once

#include <string>
#include <utility>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"

namespace testsupport {

// Counts the posts of one notification and keeps the user info of the last one. It stays where it
// was made: the observer points back at it.
struct NotificationCounter {
    explicit NotificationCounter(std::string name)
        : observation(core::NotificationCenter::defaultCenter().addObserver(
              std::move(name), nullptr, [this](const core::Notification& n) {
                  ++count;
                  last = n.userInfo;
              })) {}
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;

    int count = 0;
    core::Value last;
    core::Observation observation;
};

}  // namespace testsupport
