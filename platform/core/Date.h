#pragma once

#include <compare>

namespace core {

// A moment in time: seconds since 1970-01-01 00:00:00 UTC. The platform's other count, "time since the
// reference date", counts from 2001-01-01 00:00:00 UTC.
class Date {
public:
    static constexpr double kReferenceDateSince1970 = 978307200.0;

    constexpr Date() = default;
    // The wall clock now (not the run loop's clock, which measures intervals only).
    static Date now();
    static constexpr Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }
    static constexpr Date dateWithTimeIntervalSinceReferenceDate(double seconds) {
        return Date(seconds + kReferenceDateSince1970);
    }

    constexpr double timeIntervalSince1970() const { return seconds_; }
    constexpr double timeIntervalSinceReferenceDate() const { return seconds_ - kReferenceDateSince1970; }
    // This moment minus `other`, in seconds.
    constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0.0;
};

}  // namespace core
