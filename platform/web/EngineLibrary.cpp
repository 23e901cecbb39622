#include "platform/web/EngineLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace web {
namespace {

[[noreturn]] void fail(const char* what) {
    const char* reason = dlerror();
    std::fprintf(stderr, "web view: %s (%s)\n", what, reason ? reason : "unknown reason");
    std::abort();
}

void* library() {
    // Its own scope: the engine's symbols resolve only through `symbol`, never for other code.
    static void* const handle = dlopen(VORNDAL_WEB_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail("cannot load the web engine " VORNDAL_WEB_ENGINE_LIBRARY);
    return handle;
}

}  // namespace

void* EngineLibrary::symbol(const char* name) {
    void* function = dlsym(library(), name);
    if (!function) fail(name);
    return function;
}

}  // namespace web
