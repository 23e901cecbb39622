/*
 * Converts a pay channel to and from JSON with one key-to-member table shared by readAll and
 * writeAll, so both directions cover the same three keys.
 */
#include "services/business/PayChannelModel.h"

namespace {

constexpr RecordFields::KeptFields<PayChannelModel> kFields[] = {
    {"id", &PayChannelModel::id},
    {"name", &PayChannelModel::name},
    {"url", &PayChannelModel::url},
};

}  // namespace

PayChannelModel PayChannelModel::initWithDictionary(const core::Value& object) {
    return RecordFields::readAll(object, kFields);
}

core::Value PayChannelModel::toDictionary() const { return RecordFields::writeAll(*this, kFields); }
