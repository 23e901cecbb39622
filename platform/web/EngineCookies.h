#pragma once

#include <string>

namespace web {

// Keeps the engine's cookies in step with the app's shared cookie store (platform/net), which is the
// one that lasts: the store's cookies for an address reach the engine before a page there loads, and
// what the engine holds for a page once it has loaded comes back to the store.
class EngineCookies {
public:
    // Copies the store's cookies for `url` into the engine and waits (a few seconds at most) until
    // it has them.
    static void copyFromStore(const std::string& url);
    // Copies the engine's cookies for `url` into the store, as soon as the engine answers.
    static void copyToStore(const std::string& url);
};

}  // namespace web
