/*
 * Fills an order from the pay context's shared state. A missing access id or type becomes an empty
 * string. The passport and its retype both come from the pay account, so they always match.
 */
#include "sdk/channels/ChannelOrder.h"

#include "sdk/core/KVRPToolConstants.h"

KVRPOrderRequest::Order ChannelOrder::forPayAccount() {
    const auto& state = KVRPToolConstants::getInstance();
    KVRPOrderRequest::Order order;
    order.accessId = state.payAccessId.value_or("");
    order.accessType = state.payAccessType.value_or("");
    order.imprestDestination = "1";
    order.gameId = state.payGameId;
    order.areaId = "0";
    order.passport = state.payAccount;
    order.retypePassport = state.payAccount;
    order.amount = "1";
    return order;
}
