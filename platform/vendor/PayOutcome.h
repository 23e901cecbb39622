#pragma once

namespace vendor {

// How a person ends a payment in a payment party's own screen.
enum class PayOutcome { paid, cancelled, failed };

}  // namespace vendor
