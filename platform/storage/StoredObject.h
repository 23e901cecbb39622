#pragma once

#include <string>

#include "platform/core/Value.h"

namespace storage {

// One object of the object store: its key, unique within its collection, and its value map.
struct StoredObject {
    std::string key;
    core::Value info = core::Value::object();

    bool operator==(const StoredObject&) const = default;
};

}  // namespace storage
