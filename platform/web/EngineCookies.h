#pragma once

#include <string>

namespace web {

// Keeps the engine's cookies in step with the app's shared cookie store (platform/net), which is the
// one that lasts: before a page loads, the engine holds for its address just the store's cookies, and
// what the engine holds for a page once it has loaded comes back to the store.
class EngineCookies {
public:
    // Copies the store's cookies for `url` into the engine, removes there those for `url` the app
    // removed from the store since the two last had them in common (a page script's own cookies
    // stay), and waits (a few seconds at most) until the engine is done.
    static void copyFromStore(const std::string& url);
    // Copies the engine's cookies for `url` into the store, as soon as the engine answers.
    static void copyToStore(const std::string& url);
};

}  // namespace web
