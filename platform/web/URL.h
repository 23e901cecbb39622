#pragma once

#include <optional>
#include <string>

namespace web {

// An absolute URL split into its parts, as pages and the loader see it. Parts keep the escaping they
// were written with; only the scheme and host are lower-cased.
struct URL {
    std::string scheme;
    bool hasAuthority = false;
    std::string userInfo;  // without the "@"
    std::string host;
    std::string port;      // without the ":"; empty when none was written
    std::string path;
    std::optional<std::string> query;     // without the "?"
    std::optional<std::string> fragment;  // without the "#"

    // Reads an absolute URL (one with a scheme); nothing for anything else.
    static std::optional<URL> parse(const std::string& text);
    // `reference` (absolute, or relative to `base`) made absolute, with characters a URL may not carry
    // (blanks, controls, non-ASCII, quotes, angle brackets) percent-escaped as UTF-8. Empty when neither
    // the reference nor the base is absolute.
    static std::string resolve(const std::string& base, const std::string& reference);

    std::string absoluteString() const;
    // The address without "#" and the fragment: what tells two addresses of one document apart.
    std::string withoutFragment() const;
};

}  // namespace web
