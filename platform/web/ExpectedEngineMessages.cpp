#include "platform/web/ExpectedEngineMessages.h"

#include <cstring>
#include <string_view>

#include <glib.h>

namespace web {
namespace {

struct Expected {
    const char* domain;  // nullptr: logged without a domain
    std::string_view start;
    std::string_view reason;
};

// Each one only when it names GL switched off on purpose as its reason.
constexpr Expected kExpected[] = {
    {nullptr, "Disabled hardware acceleration because GTK failed to initialize GL", "GL support disabled via GDK_DEBUG"},
    {"Gsk", "Failed to realize renderer of type 'GskGLRenderer'", "GL support disabled via GDK_DEBUG"},
};

const char* field(const GLogField* fields, gsize count, const char* key) {
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, key) == 0 && fields[i].length < 0) return static_cast<const char*>(fields[i].value);
    }
    return nullptr;
}

bool isExpected(const GLogField* fields, gsize count) {
    const char* domain = field(fields, count, "GLIB_DOMAIN");
    const char* message = field(fields, count, "MESSAGE");
    if (!message) return false;
    const std::string_view text = message;
    for (const auto& expected : kExpected) {
        const bool sameDomain = expected.domain ? domain && std::strcmp(domain, expected.domain) == 0 : !domain;
        if (sameDomain && text.starts_with(expected.start) && text.find(expected.reason) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (isExpected(fields, count)) return G_LOG_WRITER_HANDLED;
    return g_log_writer_default(level, fields, count, data);
}

bool accessibilityOff() {
    const char* gtk = g_getenv("GTK_A11Y");
    const char* bridge = g_getenv("NO_AT_BRIDGE");
    return (gtk && std::strcmp(gtk, "none") == 0) || (bridge && std::strcmp(bridge, "1") == 0);
}

}  // namespace

void ExpectedEngineMessages::quiet() {
    // GLib keeps one log writer for the whole process and takes it once: a second call ends the
    // process. This library sets it as the web view first starts, for every GLib message of the
    // process, so no other part of the program may set one of its own.
    g_log_set_writer_func(write, nullptr, nullptr);
    // An empty bus address keeps the web processes from looking for a bus that is not meant to be
    // there; one given by the user stays.
    if (accessibilityOff()) g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
}

}  // namespace web
