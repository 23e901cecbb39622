#include "services/business/PayChannelModel.h"

#include <utility>

namespace {

constexpr std::pair<const char*, RecordFields::KeptValue PayChannelModel::*> kFields[] = {
    {"id", &PayChannelModel::id},
    {"name", &PayChannelModel::name},
    {"url", &PayChannelModel::url},
};

}  // namespace

PayChannelModel PayChannelModel::initWithDictionary(const core::Value& object) {
    PayChannelModel record;
    for (const auto& [key, field] : kFields) RecordFields::read(object, key, record.*field);
    return record;
}

core::Value PayChannelModel::toDictionary() const {
    core::Value object = core::Value::object();
    for (const auto& [key, field] : kFields) RecordFields::write(object, key, this->*field);
    return object;
}
