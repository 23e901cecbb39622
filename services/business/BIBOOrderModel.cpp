/*
 * Formats an order as multi-line debug text, the record's address first, then each optional member
 * through RecordFields::describe.
 */
#include "services/business/BIBOOrderModel.h"

#include "services/business/RecordFields.h"

std::string BIBOOrderModel::description() const {
    using RecordFields::describe;
    return "BIBOOrderModel description:\n" + RecordFields::objectDescription("BIBOOrderModel", this) +
           " account: " + describe(account) + "\nbalance: " + describe(balance) + "\nprice: " + describe(price) +
           "\nuserID: " + describe(userID) + "\n";
}
