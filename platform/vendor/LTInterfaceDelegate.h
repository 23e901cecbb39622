#pragma once

#include <string>

namespace vendor {

// What the bank-card plug-in tells the screen that started it.
class LTInterfaceDelegate {
public:
    virtual ~LTInterfaceDelegate() = default;
    // The payment ended; `result` is the plug-in's XML result, a record "upomp" holding "respCode"
    // ("0000" paid) and "respDesc".
    virtual void returnWithResult(const std::string& result) = 0;
};

}  // namespace vendor
