#include "platform/web/PageChannel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <openssl/crypto.h>
#include <webkit/webkit.h>

#include "platform/crypto/Uuid.h"

namespace web {
namespace {

// Made once per process; only the engine's module and this file ever hold it. Empty when the system
// gave no randomness: then no prompt proves anything.
const std::string& secret() {
    static const std::string made = crypto::Uuid::random();
    return made;
}

// The next line of `text` from `start`, moving `start` past it; nothing when no line break follows.
std::optional<std::string_view> line(std::string_view text, size_t& start) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return std::nullopt;
    const auto found = text.substr(start, end - start);
    start = end + 1;
    return found;
}

// Compared in constant time: how long a refusal takes tells a page nothing about the secret.
bool isSecret(std::string_view text) {
    return text.size() == secret().size() && CRYPTO_memcmp(text.data(), secret().data(), text.size()) == 0;
}

// Where the module is: the folder the environment names (tests), else the one beside the executable,
// where the build and the install put it.
std::filesystem::path moduleFolder() {
    if (const char* named = std::getenv("VORNDAL_WEB_EXTENSIONS_DIR"); named && *named) return named;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path() / "web-extensions";
}

}  // namespace

void PageChannel::install(WebKitWebContext* context) {
    const auto folder = moduleFolder();
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_regular_file(folder / VORNDAL_WEB_EXTENSION_FILE, error)) {
        std::fprintf(stderr, "web view: the page channel module %s is not in %s (set VORNDAL_WEB_EXTENSIONS_DIR): "
                             "pages cannot call the app\n", VORNDAL_WEB_EXTENSION_FILE, folder.c_str());
        return;
    }
    // The module lies alone in its folder, since the engine loads every module there.
    webkit_web_context_set_web_process_extensions_directory(context, folder.c_str());
    webkit_web_context_set_web_process_extensions_initialization_user_data(context, g_variant_new_string(secret().c_str()));
}

std::optional<PageChannel::Call> PageChannel::read(std::string_view message) {
    if (secret().empty() || !message.starts_with(kMarker)) return std::nullopt;
    size_t start = kMarker.size();
    const auto proof = line(message, start);
    const auto top = line(message, start);
    const auto sender = line(message, start);
    const auto main = line(message, start);
    if (!proof || !isSecret(*proof) || !top || (*top != "1" && *top != "0") || !sender || !main) return std::nullopt;
    return Call{std::string(message.substr(start)), std::string(*sender), std::string(*main), *top == "1"};
}

}  // namespace web
