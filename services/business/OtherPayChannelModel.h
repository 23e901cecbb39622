#pragma once

#include <string>

#include "platform/core/Value.h"
#include "services/business/RecordFields.h"

// An order handed to another pay channel. Every member keeps the JSON value that arrived.
struct OtherPayChannelModel {
    // A record filled from the object's members; one that is no object gives an empty record.
    static OtherPayChannelModel initWithDictionary(const core::Value& object);
    // The members that are set.
    core::Value toDictionary() const;
    // For debugging. The pay address and its parameters can carry what pays the order, so they are
    // left out.
    std::string description() const;

    RecordFields::KeptValue acceptCharset;
    RecordFields::KeptValue defaultBankName;
    RecordFields::KeptValue method;
    RecordFields::KeptValue money;
    RecordFields::KeptValue orderNo;
    RecordFields::KeptValue payUrl;
    RecordFields::KeptValue paymentParams;
    RecordFields::KeptValue sdkPlatformId;
};
