#pragma once

#include "platform/core/Value.h"

// The base of objects read from server replies. A reply object overrides parseData to read its
// fields from the dictionary it is given, answering false for anything that is not one.
class HttpClientObject {
public:
    virtual ~HttpClientObject() = default;

    // The base accepts any dictionary and reads nothing from it.
    virtual bool parseData(const core::Value& data);
};
