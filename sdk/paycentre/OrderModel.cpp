/*
 * Reads the fields of an order-create reply from its stored JSON object, looking into orderData
 * again on every call. Top-level text goes through CMQuollUtil::textIn, and nested values look up
 * an outer member first. A missing level at any depth yields "" or 0 instead of an error.
 */
#include "sdk/paycentre/OrderModel.h"

#include "sdk/core/CMQuollUtil.h"

namespace {

std::string textOf(const core::Value& object, std::string_view key) {
    // Whatever textIn yields nothing for reads as "".
    return CMQuollUtil::textIn(object, key).value_or("");
}

std::string nestedText(const core::Value& object, std::string_view outer, std::string_view inner) {
    const core::Value* container = core::member(object, outer);
    // A missing outer member gives "" without looking for the inner one.
    return container ? textOf(*container, inner) : "";
}

double nestedNumber(const core::Value& object, std::string_view outer, std::string_view inner) {
    const core::Value* container = core::member(object, outer);
    const core::Value* value = container ? core::member(*container, inner) : nullptr;
    // A missing outer or inner member gives 0.0; a present value is converted by
    // core::doubleValue.
    return value ? core::doubleValue(*value) : 0.0;
}

}  // namespace

int OrderModel::getMsgCode() const { return CMQuollUtil::numberIn(orderData, "msgcode"); }

std::string OrderModel::getMessage() const { return textOf(orderData, "message"); }
std::string OrderModel::getOrderNo() const { return textOf(orderData, "orderNo"); }
std::string OrderModel::getPayUrl() const { return textOf(orderData, "payUrl"); }

std::optional<core::Value> OrderModel::getPaymentParamsDic() const {
    const core::Value* params = core::member(orderData, "paymentParams");
    // A member that is present but not an object, such as a string or null, reads as nothing. An
    // object is returned by value, as a copy.
    if (!params || !params->is_object()) return std::nullopt;
    return *params;
}

std::string OrderModel::getPaymentParamsSource() const { return nestedText(orderData, "paymentParams", "source"); }

std::string OrderModel::getProduct() const {
    const core::Value* platform = core::member(orderData, "paymentPlatform");
    // No paymentPlatform member gives "". A JSON null platform falls back to the card type's name;
    // any other platform value gives its own "name".
    if (!platform) return "";
    if (platform->is_null()) return nestedText(orderData, "cardType", "name");
    return textOf(*platform, "name");
}

std::string OrderModel::getAccount() const { return nestedText(orderData, "passport", "account"); }
double OrderModel::getMoney() const { return nestedNumber(orderData, "cardType", "point"); }
double OrderModel::getPrice() const { return nestedNumber(orderData, "cardType", "price"); }
