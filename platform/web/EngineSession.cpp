/*
 * Makes the process's one in-memory network session on first call, and with it registers the local
 * pages' scheme and installs the page channel on the default web context.
 */
#include "platform/web/EngineSession.h"

#include "platform/web/LocalPages.h"
#include "platform/web/PageChannel.h"

namespace web {

WebKitNetworkSession* EngineSession::networkSession() {
    static WebKitNetworkSession* session = [] {
        auto* made = webkit_network_session_new_ephemeral();
        LocalPages::registerScheme(webkit_web_context_get_default());
        PageChannel::install(webkit_web_context_get_default());
        return made;
    }();
    return session;
}

}  // namespace web
