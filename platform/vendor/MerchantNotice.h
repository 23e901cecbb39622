#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vendor {

// A payment party's server telling the merchant's server that a payment is complete, as the real
// parties do: a form POST of `fields` to the notify address the merchant put in its order. The
// answer is not awaited. Only an http or https address is told.
void notifyMerchant(const std::string& notifyUrl, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace vendor
