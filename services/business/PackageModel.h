#pragma once

#include <cstdint>

#include "platform/core/Value.h"
#include "services/business/RecordFields.h"

// A sellable pack as the server describes it. Text members keep the JSON value that arrived; the
// price is read as a double (9.9 stays 9.9), so that a round trip never changes an amount.
struct PackageModel {
    // A record filled from the object's members; one that is no object gives an empty record.
    static PackageModel initWithDictionary(const core::Value& object);
    // The text members that are set, and "id", "price", "sort" and "type" always, as numbers.
    core::Value toDictionary() const;

    RecordFields::KeptValue attribute;
    RecordFields::KeptValue checkedType;
    RecordFields::KeptValue checkedVisible;
    RecordFields::KeptValue desc;
    RecordFields::KeptValue giveProductId;
    std::int64_t id = 0;
    RecordFields::KeptValue name;
    double price = 0;
    RecordFields::KeptValue recommd;
    RecordFields::KeptValue shortName;
    std::int64_t sort = 0;
    std::int64_t type = 0;
    RecordFields::KeptValue url;
    // Worked out by whoever sells the pack; never read or written.
    double totalPrice = 0;
    std::int64_t count = 0;
};
