/*
 * Reads and writes a pack record member by member. Text-like members go through RecordFields::read
 * and write, which keep the arriving JSON value; id, sort and type are read as 64-bit integers and
 * price as a double. Reading and writing list the same keys in the same order.
 */
#include "services/business/PackageModel.h"

namespace {

// A missing member or a JSON null leaves the number as it was (0 in a new record).
void readInteger(const core::Value& object, const char* key, std::int64_t& field) {
    const core::Value* value = core::member(object, key);
    // Any present value other than null is converted by core::longLongValue.
    if (value && !value->is_null()) field = core::longLongValue(*value);
}

}  // namespace

PackageModel PackageModel::initWithDictionary(const core::Value& object) {
    PackageModel record;
    RecordFields::read(object, "attribute", record.attribute);
    RecordFields::read(object, "checkedType", record.checkedType);
    RecordFields::read(object, "checkedVisible", record.checkedVisible);
    RecordFields::read(object, "desc", record.desc);
    RecordFields::read(object, "giveProductId", record.giveProductId);
    readInteger(object, "id", record.id);
    RecordFields::read(object, "name", record.name);
    // Same rule as readInteger, but converted by core::doubleValue so fractional prices survive.
    if (const core::Value* price = core::member(object, "price"); price && !price->is_null()) {
        record.price = core::doubleValue(*price);
    }
    RecordFields::read(object, "recommd", record.recommd);
    RecordFields::read(object, "shortName", record.shortName);
    readInteger(object, "sort", record.sort);
    readInteger(object, "type", record.type);
    RecordFields::read(object, "url", record.url);
    return record;
}

core::Value PackageModel::toDictionary() const {
    core::Value object = core::Value::object();
    RecordFields::write(object, "attribute", attribute);
    RecordFields::write(object, "checkedType", checkedType);
    RecordFields::write(object, "checkedVisible", checkedVisible);
    RecordFields::write(object, "desc", desc);
    RecordFields::write(object, "giveProductId", giveProductId);
    // The numbers are written even when they were absent on input, so a record read from {} writes
    // back id, price, sort and type as 0.
    object["id"] = id;
    RecordFields::write(object, "name", name);
    object["price"] = price;
    RecordFields::write(object, "recommd", recommd);
    RecordFields::write(object, "shortName", shortName);
    object["sort"] = sort;
    object["type"] = type;
    RecordFields::write(object, "url", url);
    return object;
}
