/*
 * now() reads system_clock as fractional seconds since 1970.
 */
#include "platform/core/Date.h"

#include <chrono>

namespace core {

Date Date::now() {
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
}

}  // namespace core
