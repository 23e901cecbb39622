#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JSBridgeCallback;

// One argument a page passed to a native method: a text, a page function, or nothing (a position
// the page did not fill, or one the bridge could not read).
struct JSBridgeArgument {
    std::optional<std::string> text;
    std::shared_ptr<JSBridgeCallback> callback;
};

// What a native method hands back to the page: nothing at all (a method without result), null, or
// a text.
struct JSBridgeResult {
    enum class Kind { none, null, text };
    Kind kind = Kind::none;
    std::string text;

    static JSBridgeResult nothing() { return {}; }
    static JSBridgeResult null() { return {Kind::null, {}}; }
    static JSBridgeResult of(std::string value) { return {Kind::text, std::move(value)}; }
    // A text, or null when there is none.
    static JSBridgeResult of(const std::optional<std::string>& value) { return value ? of(*value) : null(); }
    // The wire carries text only: a boolean goes as "true" or "false".
    static JSBridgeResult of(bool value) { return of(std::string(value ? "true" : "false")); }
};

// A native object that pages may call through the bridge. Its methods are known by their full
// names, one ":" per argument ("share::::"); a page calls them with the colons removed.
class JSBridgeObject {
public:
    virtual ~JSBridgeObject() = default;

    virtual std::vector<std::string> methodNames() const = 0;
    // Runs the method of that full name with the arguments in order (missing ones empty, extra ones
    // ignored); nothing when there is no such method.
    virtual std::optional<JSBridgeResult> invoke(const std::string& method, std::vector<JSBridgeArgument> arguments) = 0;
};
