#pragma once

#include <webkit/webkit.h>

namespace web {

// The engine's network session for the whole process, kept in memory: the app's own cookie store is
// the one that lasts. Made on first use, with the app's local pages and the page channel set up. Main thread only.
class EngineSession {
public:
    static WebKitNetworkSession* networkSession();
};

}  // namespace web
