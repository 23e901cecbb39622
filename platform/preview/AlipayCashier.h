#pragma once

namespace preview {

// In the device preview a person plays the Alipay app: a payment handed to it shows the app's
// screen over the app, and the outcome picked there comes back through the app's URL handler, as
// the Alipay app would return it. (The bank-card plug-in shows its own screen everywhere.)
void installAlipayCashier();

}  // namespace preview
