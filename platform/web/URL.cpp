/*
 * Parses, resolves and writes back absolute URLs. split cuts text into scheme, authority, path,
 * query and fragment. resolve cleans the reference, merges its parts with the base's, removes dot
 * segments and joins the result. It then percent-escapes disallowed bytes and reparses the text
 * with parse, so every result comes out in withoutFragment's and absoluteString's form. parse also
 * splits the authority into user info, host and port.
 */
#include "platform/web/URL.h"

#include <cctype>

#include "platform/core/Text.h"

namespace web {
namespace {

bool isSchemeStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Length of a leading "scheme:", or 0 when the text starts with none.
size_t schemeLength(const std::string& text) {
    if (text.empty() || !isSchemeStart(text[0])) return 0;
    size_t i = 1;
    while (i < text.size() && isSchemeChar(text[i])) ++i;
    // The scheme must be followed by ':' and must start with a letter: "http:x" gives 4, "1a:x"
    // gives 0, and "abc" with no colon gives 0.
    return i < text.size() && text[i] == ':' ? i : 0;
}

// The RFC 3986 parts of a reference, absolute or relative.
struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

Parts split(const std::string& text) {
    Parts parts;
    size_t pos = 0;
    if (size_t n = schemeLength(text)) {
        parts.scheme = core::asciiLowercased(text.substr(0, n));
        // n is the colon's index, so parsing goes on just past it.
        pos = n + 1;
    }
    if (text.compare(pos, 2, "//") == 0) {
        const size_t end = text.find_first_of("/?#", pos + 2);
        parts.authority = text.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
        pos = end == std::string::npos ? text.size() : end;
    }
    size_t end = text.find_first_of("?#", pos);
    // The path may be empty; it stops at the first '?' or '#'.
    parts.path = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end;
    // An empty query ("a?#f") is kept as "", so it stays apart from a missing one.
    if (pos < text.size() && text[pos] == '?') {
        end = text.find('#', pos);
        parts.query = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        pos = end == std::string::npos ? text.size() : end;
    }
    if (pos < text.size() && text[pos] == '#') parts.fragment = text.substr(pos + 1);
    return parts;
}

// Moves segments from input to output and lets "/.." drop output's last one. For "/a/b/../c/./d",
// "/a" and "/b" move, "/../" cuts output back to "/a", "/c" moves, "/./" becomes "/", and "/d"
// moves, giving "/a/c/d".
std::string removeDotSegments(std::string input) {
    std::string output;
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0) {
            input.erase(0, 3);
        } else if (input.rfind("./", 0) == 0) {
            input.erase(0, 2);
        } else if (input.rfind("/./", 0) == 0) {
            input.replace(0, 3, "/");
        } else if (input == "/.") {
            input = "/";
        } else if (input.rfind("/../", 0) == 0 || input == "/..") {
            // A bare "/.." becomes "/"; otherwise the rest keeps its leading slash: "/../c" gives
            // "/c".
            input = input.size() == 3 ? "/" : input.substr(3);
            const size_t slash = output.rfind('/');
            // When output has no '/', all of it goes.
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // Moves one segment with its own leading '/' but not the next: "/a/b" moves "/a".
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

std::string join(const Parts& parts) {
    std::string text;
    if (parts.scheme) text += *parts.scheme + ":";
    if (parts.authority) text += "//" + *parts.authority;
    text += parts.path;
    if (parts.query) text += "?" + *parts.query;
    if (parts.fragment) text += "#" + *parts.fragment;
    return text;
}

std::string escapeDisallowed(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // '%' is not escaped, so escapes already written stay as they are. A space becomes "%20"
        // and the byte 0xC3 becomes "%C3".
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Browsers drop surrounding blanks and any tab or line break inside an address.
std::string cleaned(const std::string& text) {
    // For "  a\tb\n ", trimming leaves "a\tb" and dropping the tab leaves "ab".
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') out += text[i];
    }
    return out;
}

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
    Parts parts = split(text);
    // A text without a scheme (a relative reference) yields nothing.
    if (!parts.scheme) return std::nullopt;
    URL url;
    url.scheme = *parts.scheme;
    if (parts.authority) {
        url.hasAuthority = true;
        std::string authority = *parts.authority;
        // The last '@' ends the user info: "a@b@h" gives user info "a@b" and host "h".
        if (size_t at = authority.rfind('@'); at != std::string::npos) {
            url.userInfo = authority.substr(0, at);
            authority.erase(0, at + 1);
        }
        const size_t bracket = authority.rfind(']');
        const size_t colon = authority.rfind(':');
        // A colon counts as a port separator only after any ']': "[::1]:8080" has port "8080", and
        // "[::1]" has none.
        if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
            url.port = authority.substr(colon + 1);
            authority.erase(colon);
        }
        url.host = core::asciiLowercased(authority);
    }
    url.path = parts.path;
    if (url.hasAuthority && url.path.empty() &&
        (url.scheme == "http" || url.scheme == "https" || url.scheme == "file")) {
        url.path = "/";
    }
    url.query = parts.query;
    url.fragment = parts.fragment;
    return url;
}

std::string URL::resolve(const std::string& base, const std::string& reference) {
    // Only the reference is cleaned; the base is split as given.
    const Parts ref = split(cleaned(reference));
    Parts target;
    if (ref.scheme) {
        target = ref;
        // Opaque addresses ("about:blank", app links, bridge calls) stay exactly as written.
        if (ref.authority || (!ref.path.empty() && ref.path[0] == '/')) target.path = removeDotSegments(ref.path);
    } else {
        const Parts b = split(base);
        if (!b.scheme) return {};
        // A base with no authority and no rooted path, such as "about:blank", has no directory to
        // merge against.
        const bool opaque = !b.authority && (b.path.empty() || b.path[0] != '/');
        // Against such a base only a reference with just a fragment resolves: "#top" gives
        // "about:blank#top", while "page.html" gives "".
        if (opaque && !(ref.path.empty() && !ref.authority && !ref.query)) return {};
        target.scheme = b.scheme;
        if (ref.authority) {
            target.authority = ref.authority;
            target.path = removeDotSegments(ref.path);
            target.query = ref.query;
        } else {
            target.authority = b.authority;
            if (ref.path.empty()) {
                target.path = b.path;
                // A reference that has no path keeps the base's path, and its query too unless it
                // brings its own.
                target.query = ref.query ? ref.query : b.query;
            } else {
                if (ref.path[0] == '/') {
                    target.path = removeDotSegments(ref.path);
                } else {
                    std::string merged;
                    if (b.authority && b.path.empty()) {
                        merged = "/" + ref.path;
                    } else {
                        const size_t slash = b.path.rfind('/');
                        // The base's last segment is replaced: "/a/b" plus "c" gives "/a/c". A
                        // base path with no '/' leaves only the reference's path.
                        merged = (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + ref.path;
                    }
                    target.path = removeDotSegments(merged);
                }
                target.query = ref.query;
            }
        }
        target.fragment = ref.fragment;
    }
    // Reparsing lower-cases the host and adds a root path where one is due. When the joined text
    // has no scheme, the result is empty.
    const auto url = parse(escapeDisallowed(join(target)));
    return url ? url->absoluteString() : std::string();
}

std::string URL::absoluteString() const {
    std::string text = withoutFragment();
    // The fragment goes after the query, since withoutFragment already ends with it.
    if (fragment) text += "#" + *fragment;
    return text;
}

std::string URL::withoutFragment() const {
    std::string text = scheme + ":";
    if (hasAuthority) {
        text += "//";
        if (!userInfo.empty()) text += userInfo + "@";
        text += host;
        if (!port.empty()) text += ":" + port;
    }
    text += path;
    if (query) text += "?" + *query;
    return text;
}

}  // namespace web
