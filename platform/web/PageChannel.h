#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;

namespace web {

// The synchronous channel from a document's script to native code. The engine's web processes load
// a module of ours (extension/PageChannelExtension.cpp) that gives every document, before its own
// scripts run, a function that sends a request. The module, not the page, writes who sends it: the
// address of the document the function was made for and whether that is the top-level document,
// as the engine knows them, with the top-level document's address. It hands the request over as a
// prompt from a script world pages cannot reach, with a secret of this process that pages never
// see; a prompt without it is the page's own.
class PageChannel {
public:
    // The global the module gives every document; the view's page script takes it and removes it.
    static constexpr const char* kFunctionName = "__vorndalPageChannel";
    // The script world the module prompts from.
    static constexpr const char* kWorldName = "vorndal-page-channel";
    // A request travels as a prompt whose text is this marker and the secret, then "1" or "0" (sent
    // by the top-level document), the sender's address, the top-level document's address and the
    // request, each on a line of its own; the request is the rest.
    static constexpr std::string_view kMarker = "vorndal-page-channel ";

    struct Call {
        std::string request;
        std::string senderURL;
        std::string mainDocumentURL;
        bool fromMainFrame = false;
    };

    // Gives the engine the module and this process's secret; before its first web process starts.
    // The module is looked for in $VORNDAL_WEB_EXTENSIONS_DIR, else in "web-extensions" beside the
    // executable; when it is not there, this says so once on stderr and documents get no channel.
    static void install(WebKitWebContext* context);
    // The call a prompt's text carries, when it holds this process's secret.
    static std::optional<Call> read(std::string_view message);
};

}  // namespace web
