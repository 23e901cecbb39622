#pragma once

#include "platform/core/Value.h"
#include "services/business/RecordFields.h"

// A pay channel. Every member keeps the JSON value that arrived.
struct PayChannelModel {
    // A record filled from the object's members; one that is no object gives an empty record.
    static PayChannelModel initWithDictionary(const core::Value& object);
    // The members that are set.
    core::Value toDictionary() const;

    RecordFields::KeptValue id;
    RecordFields::KeptValue name;
    RecordFields::KeptValue url;
};
