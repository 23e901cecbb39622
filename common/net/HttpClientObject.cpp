/*
 * Gives subclasses a default `parseData` that only answers whether the value is an object.
 */
#include "common/net/HttpClientObject.h"

bool HttpClientObject::parseData(const core::Value& data) { return data.is_object(); }
