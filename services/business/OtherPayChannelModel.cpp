#include "services/business/OtherPayChannelModel.h"

#include <utility>

namespace {

constexpr std::pair<const char*, RecordFields::KeptValue OtherPayChannelModel::*> kFields[] = {
    {"acceptCharset", &OtherPayChannelModel::acceptCharset},
    {"defaultBankName", &OtherPayChannelModel::defaultBankName},
    {"method", &OtherPayChannelModel::method},
    {"money", &OtherPayChannelModel::money},
    {"orderNo", &OtherPayChannelModel::orderNo},
    {"payUrl", &OtherPayChannelModel::payUrl},
    {"paymentParams", &OtherPayChannelModel::paymentParams},
    {"sdkPlatformId", &OtherPayChannelModel::sdkPlatformId},
};

}  // namespace

OtherPayChannelModel OtherPayChannelModel::initWithDictionary(const core::Value& object) {
    OtherPayChannelModel record;
    for (const auto& [key, field] : kFields) RecordFields::read(object, key, record.*field);
    return record;
}

core::Value OtherPayChannelModel::toDictionary() const {
    core::Value object = core::Value::object();
    for (const auto& [key, field] : kFields) RecordFields::write(object, key, this->*field);
    return object;
}

std::string OtherPayChannelModel::description() const {
    using RecordFields::describe;
    return "OtherPayChannelModel description:\n" + RecordFields::objectDescription("OtherPayChannelModel", this) +
           " acceptCharset: " + describe(acceptCharset) + "\ndefaultBankName: " + describe(defaultBankName) +
           "\nmethod: " + describe(method) + "\nmoney: " + describe(money) + "\norderNo: " + describe(orderNo) +
           "\nsdkPlatformId: " + describe(sdkPlatformId) + "\n";
}
