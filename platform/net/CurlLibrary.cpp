/*
 * Loads libcurl with dlopen on first demand and fills a table of its functions, one dlsym lookup
 * each. open returns either a complete table, or nothing after closing the library and naming the
 * first function it lacks. shared wraps open in a once-only static, so every thread gets the same
 * table, curl_global_init runs once, and a failure is remembered rather than retried.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace net {
namespace {

// libcurl's soname since its ABI last changed (7.16).
constexpr const char* kLibraryName = "libcurl.so.4";

template <class Function>
bool find(void* library, const char* name, Function& function, std::string& whyNot) {
    // dlsym answers an untyped pointer; it is cast to the exact type of the member it fills, which
    // decltype takes from curl's own declarations.
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) whyNot = std::string("libcurl has no ") + name;
    return function != nullptr;
}

struct Opened {
    std::optional<CurlLibrary> library;
    std::string whyNot;
};

}  // namespace

std::optional<CurlLibrary> CurlLibrary::open(const char* fileName, std::string& whyNot) {
    // RTLD_NOW binds every symbol while opening, so a missing dependency fails here and not at a
    // later call. RTLD_LOCAL keeps libcurl's symbols out of lookups by libraries opened
    // afterwards.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        whyNot = reason != nullptr ? reason : std::string(fileName) + " could not be opened";
        return std::nullopt;
    }
    CurlLibrary c{};
    // The && chain stops at the first missing function, so whyNot names that function.
    const bool complete = find(handle, "curl_global_init", c.global_init, whyNot) &&
                          find(handle, "curl_easy_init", c.easy_init, whyNot) &&
                          find(handle, "curl_easy_setopt", c.easy_setopt, whyNot) &&
                          find(handle, "curl_easy_getinfo", c.easy_getinfo, whyNot) &&
                          find(handle, "curl_easy_reset", c.easy_reset, whyNot) &&
                          find(handle, "curl_easy_cleanup", c.easy_cleanup, whyNot) &&
                          find(handle, "curl_easy_strerror", c.easy_strerror, whyNot) &&
                          find(handle, "curl_multi_init", c.multi_init, whyNot) &&
                          find(handle, "curl_multi_add_handle", c.multi_add_handle, whyNot) &&
                          find(handle, "curl_multi_remove_handle", c.multi_remove_handle, whyNot) &&
                          find(handle, "curl_multi_perform", c.multi_perform, whyNot) &&
                          find(handle, "curl_multi_info_read", c.multi_info_read, whyNot) &&
                          find(handle, "curl_multi_poll", c.multi_poll, whyNot) &&
                          find(handle, "curl_multi_wakeup", c.multi_wakeup, whyNot) &&
                          find(handle, "curl_multi_timeout", c.multi_timeout, whyNot) &&
                          find(handle, "curl_multi_cleanup", c.multi_cleanup, whyNot) &&
                          find(handle, "curl_slist_append", c.slist_append, whyNot) &&
                          find(handle, "curl_slist_free_all", c.slist_free_all, whyNot) &&
                          find(handle, "curl_getdate", c.getdate, whyNot);
    if (!complete) {
        dlclose(handle);
        return std::nullopt;
    }
    // The functions stay in use for the process's life: the library is never closed.
    return c;
}

const CurlLibrary* CurlLibrary::shared(std::string* whyNot) {
    static const Opened opened = [] {
        Opened o;
        o.library = open(kLibraryName, o.whyNot);
        // Runs inside the one-time initializer, before any caller can reach the table, and only
        // for a library that opened.
        if (o.library) o.library->global_init(CURL_GLOBAL_DEFAULT);
        return o;
    }();
    // A failure is kept, so later callers get the same reason without another dlopen.
    if (!opened.library && whyNot != nullptr) *whyNot = opened.whyNot;
    return opened.library ? &*opened.library : nullptr;
}

}  // namespace net
