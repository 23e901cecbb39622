#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// Which bytes percent-escaping leaves as they are; every other byte becomes "%" and two upper-case
// hex digits.
enum class Escaping {
    // ASCII letters, digits, "-", "_" and ".": form fields, so that "&", "=" or "+" typed by a user
    // can never change the fields a server reads.
    strict,
    // The unreserved set: letters, digits, "-", "_", "." and "~".
    unreserved,
    // Everything that may stand in a URL as it is: letters, digits, "-_.!~*'()" and ";/?:@&=+$,".
    urlText,
};

// An absolute http(s)-style URL, split into its parts. This is the one place that reads URLs.
class Url {
public:
    // Nothing when the text is no absolute URL with a host, or holds blanks, control characters or
    // bytes outside ASCII. The text is kept as given (no escaping is added or removed).
    static std::optional<Url> parse(std::string_view text);

    // `reference` read against this URL, as a browser follows a link or a Location header.
    std::optional<Url> resolve(std::string_view reference) const;

    const std::string& text() const { return text_; }
    // Lower case.
    const std::string& scheme() const { return scheme_; }
    // Lower case; an IPv6 address without its brackets.
    const std::string& host() const { return host_; }
    // The port written in the URL, else the scheme's own (80 for http, 443 for https, 0 otherwise).
    int port() const;
    bool hasExplicitPort() const { return port_.has_value(); }
    // As written, starting with "/"; "/" when the URL has none.
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }
    // The path's last segment, still escaped; empty for a path ending in "/".
    std::string lastPathComponent() const;
    bool isSecure() const { return scheme_ == "https"; }
    // Same scheme, host and port.
    bool sameOrigin(const Url& other) const;

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The bytes of `text` percent-escaped under `rule`. Works on bytes, so a caller may escape text in
// any encoding.
std::string percentEscape(std::string_view text, Escaping rule);
// The same, appended to `out`: for callers that assemble many escaped pieces into one text.
void appendPercentEscaped(std::string& out, std::string_view text, Escaping rule);
// The same, written at `cursor`, which has room for `kMostEscapedBytes` per byte of `text`;
// answers the end of what was written. For callers that size one buffer for many pieces.
constexpr std::size_t kMostEscapedBytes = 3;
char* writePercentEscaped(char* cursor, std::string_view text, Escaping rule);

// The bytes that the percent escapes of `text` stand for; nothing when an escape is malformed.
// "+" is left as it is.
std::optional<std::string> percentUnescape(std::string_view text);

}  // namespace net
