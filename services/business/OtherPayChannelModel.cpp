/*
 * Maps a pay-channel order to and from a JSON object through one table that pairs each JSON key
 * with a member pointer. RecordFields::readAll and writeAll both walk that table, so every key
 * listed there is read and written the same way.
 */
#include "services/business/OtherPayChannelModel.h"

namespace {

// A new member needs an entry here to be read or written at all.
constexpr RecordFields::KeptFields<OtherPayChannelModel> kFields[] = {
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
    return RecordFields::readAll(object, kFields);
}

core::Value OtherPayChannelModel::toDictionary() const { return RecordFields::writeAll(*this, kFields); }

// These key names are typed apart from kFields, so renaming a member means updating both places.
std::string OtherPayChannelModel::description() const {
    using RecordFields::describe;
    return "OtherPayChannelModel description:\n" + RecordFields::objectDescription("OtherPayChannelModel", this) +
           " acceptCharset: " + describe(acceptCharset) + "\ndefaultBankName: " + describe(defaultBankName) +
           "\nmethod: " + describe(method) + "\nmoney: " + describe(money) + "\norderNo: " + describe(orderNo) +
           "\nsdkPlatformId: " + describe(sdkPlatformId) + "\n";
}
