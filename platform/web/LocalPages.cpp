/*
 * Serves the files of the app's "pages" resource folder to the web engine under its own scheme.
 * `registerScheme` hooks `serve` into the engine and marks the scheme local. For each request,
 * `serve` asks `fileFor` to turn the address into a real file inside that folder, reads it through
 * the sandbox and answers with its bytes and a MIME type chosen from the extension. Any address
 * that does not resolve there gets a not-found error instead.
 */
#include "platform/web/LocalPages.h"

#include <webkit/webkit.h>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"
#include "platform/net/Url.h"
#include "platform/web/URL.h"

namespace web {
namespace {

namespace fs = std::filesystem;

// The comparison is case-sensitive: "page.HTML" gets "application/octet-stream".
std::string mimeType(const fs::path& file) {
    const auto extension = file.extension().string();
    if (extension == ".html" || extension == ".htm") return "text/html; charset=utf-8";
    if (extension == ".js") return "application/javascript";
    if (extension == ".css") return "text/css";
    if (extension == ".png") return "image/png";
    if (extension == ".json") return "application/json";
    return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const auto file = LocalPages::fileFor(webkit_uri_scheme_request_get_uri(request));
    // A refused address and an unreadable file both end in the same not-found error.
    const auto bytes = file ? core::Sandbox::read(*file) : std::nullopt;
    if (!bytes) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "在服务器上找不到所请求的 URL。");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // Our references to the bytes and the stream are dropped after the request is finished; the
    // memory stream keeps its own reference to the bytes.
    GBytes* data = g_bytes_new(bytes->data(), bytes->size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes->size()), mimeType(*file).c_str());
    g_object_unref(stream);
    g_bytes_unref(data);
}

}  // namespace

std::optional<fs::path> LocalPages::fileFor(const std::string& url) {
    const auto parsed = URL::parse(url);
    if (!parsed || parsed->scheme != kScheme || !parsed->host.empty()) return std::nullopt;
    const auto path = net::percentUnescape(parsed->path);
    // Sizes below 2 rule out an empty path and a bare "/", which would name the folder itself.
    if (!path || path->size() < 2 || (*path)[0] != '/') return std::nullopt;
    const auto found = core::Bundle::mainBundle().pathForResource("pages/" + path->substr(1));
    if (!found) return std::nullopt;
    // Links inside the folder must not lead out of it either.
    std::error_code ec;
    const auto folder = fs::canonical(core::Bundle::mainBundle().resourcePath() / "pages", ec);
    const auto real = fs::canonical(*found, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Both paths are canonical, with symlinks resolved. A file reached through a link to
    // "/etc/hosts" yields a relative path starting with "..", and the folder itself yields an
    // empty one; either is refused.
    const auto relative = real.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return real;
}

void LocalPages::registerScheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
    // Local like files: pages from the network can neither show nor read them.
    webkit_security_manager_register_uri_scheme_as_local(webkit_web_context_get_security_manager(context), kScheme);
}

}  // namespace web
