#pragma once

#include <optional>
#include <string>

// Small readings of page addresses.
class WebURLParseUtil {
public:
    // The address up to the end of its host ("https://a.example:8080/x" gives "https://a.example"),
    // or the address unchanged when it has no host; nothing for nothing.
    static std::optional<std::string> GetUrlDomainName(const std::optional<std::string>& address);
    // The value of the first query parameter of that name (case ignored), or "".
    static std::string getParam(const std::string& name, const std::string& urlString);
};
