#include "sdk/paycentre/OrderModel.h"

namespace {

// A member as the platform reads it as text: a text as itself, a number in decimal; "" when it is
// absent, null or a list or object.
std::string textOf(const core::Value* value) {
    if (!value || value->is_null() || value->is_structured()) return "";
    return core::description(*value);
}

std::string nestedText(const core::Value& object, std::string_view outer, std::string_view inner) {
    const core::Value* container = core::member(object, outer);
    return container ? textOf(core::member(*container, inner)) : "";
}

double nestedNumber(const core::Value& object, std::string_view outer, std::string_view inner) {
    const core::Value* container = core::member(object, outer);
    const core::Value* value = container ? core::member(*container, inner) : nullptr;
    return value ? core::doubleValue(*value) : 0.0;
}

}  // namespace

int OrderModel::getMsgCode() const {
    const core::Value* code = core::member(orderData, "msgcode");
    return code ? core::intValue(*code) : 0;
}

std::string OrderModel::getMessage() const { return textOf(core::member(orderData, "message")); }
std::string OrderModel::getOrderNo() const { return textOf(core::member(orderData, "orderNo")); }
std::string OrderModel::getPayUrl() const { return textOf(core::member(orderData, "payUrl")); }

std::optional<core::Value> OrderModel::getPaymentParamsDic() const {
    const core::Value* params = core::member(orderData, "paymentParams");
    if (!params || !params->is_object()) return std::nullopt;
    return *params;
}

std::string OrderModel::getPaymentParamsSource() const { return nestedText(orderData, "paymentParams", "source"); }

std::string OrderModel::getProduct() const {
    const core::Value* platform = core::member(orderData, "paymentPlatform");
    if (!platform) return "";
    if (platform->is_null()) return nestedText(orderData, "cardType", "name");
    return textOf(core::member(*platform, "name"));
}

std::string OrderModel::getAccount() const { return nestedText(orderData, "passport", "account"); }
double OrderModel::getMoney() const { return nestedNumber(orderData, "cardType", "point"); }
double OrderModel::getPrice() const { return nestedNumber(orderData, "cardType", "price"); }
