/*
 * Parses absolute URLs into scheme, host, port, path, query and fragment, resolves references
 * against them, and percent-escapes or unescapes bytes. Url::parse is the single way in: resolve
 * joins this URL's origin to a dot-cleaned path and parses that text again, so every Url it
 * returns has passed the same checks. Escaping looks bytes up in one of three compile-time tables
 * chosen by Escaping. writePercentEscaped does the work, and appendPercentEscaped and
 * percentEscape size a string around it.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/core/Text.h"

namespace net {
namespace {

// Rejects space, control bytes, DEL and every byte from 0x80 up, plus the listed punctuation;
// parse refuses the whole text if any single byte fails.
bool isAllowedInUrl(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return false;
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '}': case '|':
            return false;
        default:
            return true;
    }
}

// The first scheme character must be a letter; later ones may also be digits, "+", "-" or ".", so
// "svn+ssh" passes and "1http" fails.
bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// The bytes a rule leaves as they are, as a table: escaping form fields is on every request's path,
// and one look-up per byte beats the locale-aware character classes.
using KeptBytes = std::array<bool, 256>;

// Only entries below 0x80 are ever set, so every non-ASCII byte is escaped under each rule;
// unreserved adds "~" and urlText adds its punctuation list.
constexpr KeptBytes keptBytes(Escaping rule) {
    KeptBytes kept{};
    for (int c = 0; c < 0x80; ++c) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        kept[c] = alphanumeric || c == '-' || c == '_' || c == '.';
    }
    std::string_view extra;
    if (rule == Escaping::unreserved) extra = "~";
    if (rule == Escaping::urlText) extra = "!~*'();/?:@&=+$,";
    for (const char c : extra) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}

const KeptBytes& keptBytesOf(Escaping rule) {
    static constexpr KeptBytes kStrict = keptBytes(Escaping::strict);
    static constexpr KeptBytes kUnreserved = keptBytes(Escaping::unreserved);
    static constexpr KeptBytes kUrlText = keptBytes(Escaping::urlText);
    switch (rule) {
        case Escaping::strict:
            return kStrict;
        case Escaping::unreserved:
            return kUnreserved;
        case Escaping::urlText:
            return kUrlText;
    }
    return kStrict;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Drops "." and ".." segments as a browser does when it follows a relative reference.
std::string removeDotSegments(const std::string& path) {
    // Holds the segments kept so far; ".." pops the last one but never goes above the root.
    // Example: "/a/b/../c" pushes a and b, pops b, pushes c, giving "/a/c".
    std::vector<std::string> out;
    // Starts at 1 to skip the leading "/", which both callers always supply.
    std::size_t start = 1;
    // A path ending in "/", "/." or "/.." names a directory, so the result keeps a trailing slash:
    // "/a/b/.." becomes "/a/".
    const bool trailing = path.ends_with("/.") || path.ends_with("/..") || path.ends_with("/");
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!out.empty()) out.pop_back();
        } else if (segment != "." && !(segment.empty() && end == path.size())) {
            out.push_back(segment);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& segment : out) result += "/" + segment;
    // An empty list, as for "/..", still yields the root "/".
    if (trailing || result.empty()) result += "/";
    return result;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return isAllowedInUrl(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    Url url;
    url.text_ = std::string(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
    }
    url.scheme_ = core::asciiLowercased(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    // Only URLs with an authority are accepted, so "mailto:x" gives nothing.
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);

    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // User-info up to the last "@" is dropped, so only host and port remain.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view hostPart = authority;
    std::string_view portPart;
    // A bracketed IPv6 host keeps its inner colons, and a port may only follow the "]"; anything
    // else after the bracket is refused.
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostPart = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            portPart = after.substr(1);
        }
    } else if (const std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
        hostPart = authority.substr(0, portColon);
        portPart = authority.substr(portColon + 1);
    }
    if (hostPart.empty()) return std::nullopt;
    // A name with an empty label (".example.com", "a..b") is no host; a cookie set for one would
    // read as a cookie for the whole domain.
    if (!authority.starts_with("[") && (hostPart.starts_with(".") || hostPart.find("..") != std::string_view::npos)) {
        return std::nullopt;
    }
    url.host_ = core::asciiLowercased(hostPart);
    if (!portPart.empty()) {
        // At most five digits keeps stoi within int range; the next check then refuses 0 and
        // values like 99999.
        if (portPart.size() > 5 || !std::all_of(portPart.begin(), portPart.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return std::nullopt;
        }
        const int port = std::stoi(std::string(portPart));
        if (port <= 0 || port > 65535) return std::nullopt;
        url.port_ = port;
    }

    // The fragment is cut first because a "?" inside it belongs to the fragment.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // An empty path becomes "/", so path_ always starts with "/"; resolve and lastPathComponent
    // rely on that.
    url.path_ = rest.empty() ? "/" : std::string(rest);
    return url;
}

std::optional<Url> Url::resolve(std::string_view reference) const {
    if (const auto absolute = parse(reference)) return absolute;
    if (reference.starts_with("//")) return parse(scheme_ + ":" + std::string(reference));

    const std::size_t schemeEnd = text_.find("//") + 2;
    const std::size_t authorityEnd = text_.find_first_of("/?#", schemeEnd);
    const std::string origin = text_.substr(0, authorityEnd);

    std::string_view ref = reference;
    std::string suffix;
    // The reference's query and fragment are carried over as they are and never dot-cleaned.
    if (const std::size_t mark = ref.find_first_of("?#"); mark != std::string_view::npos) {
        suffix = std::string(ref.substr(mark));
        ref = ref.substr(0, mark);
    }
    std::string path;
    // An empty path part keeps this path; a fragment-only reference like "#top" also keeps this
    // query, while "?x" replaces it.
    if (ref.empty()) {
        path = path_;
        if (!suffix.empty() && suffix[0] == '#' && query_) suffix = "?" + *query_ + suffix;
    } else if (ref.starts_with("/")) {
        path = removeDotSegments(std::string(ref));
    } else {
        // A relative path replaces the last segment: against "/a/b", "c" gives "/a/c" and "../c"
        // gives "/c".
        path = removeDotSegments(path_.substr(0, path_.rfind('/') + 1) + std::string(ref));
    }
    return parse(origin + path + suffix);
}

bool Url::sameOrigin(const Url& other) const {
    return scheme_ == other.scheme_ && host_ == other.host_ && port() == other.port();
}

int Url::port() const {
    if (port_) return *port_;
    if (scheme_ == "http") return 80;
    if (scheme_ == "https") return 443;
    return 0;
}

std::string Url::lastPathComponent() const {
    // path_ always holds a "/", so rfind never misses: "/a/b.txt" gives "b.txt" and "/a/" gives an
    // empty text.
    return path_.substr(path_.rfind('/') + 1);
}

char* writePercentEscaped(char* cursor, std::string_view text, Escaping rule) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const KeptBytes& kept = keptBytesOf(rule);
    const auto* next = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const stop = next + text.size();
    while (next != stop) {
        // Eight kept bytes in one copy while they come: forms and queries are mostly long runs.
        while (stop - next >= 8 && (kept[next[0]] & kept[next[1]] & kept[next[2]] & kept[next[3]] & kept[next[4]] &
                                    kept[next[5]] & kept[next[6]] & kept[next[7]])) {
            std::memcpy(cursor, next, 8);
            cursor += 8;
            next += 8;
        }
        // The fast loop may consume the whole input; otherwise a single byte is either kept or
        // escaped.
        if (next == stop) break;
        const unsigned char byte = *next++;
        if (kept[byte]) {
            *cursor++ = static_cast<char>(byte);
            continue;
        }
        cursor[0] = '%';
        // Upper-case hex of the high and low nibbles: byte 0x20 becomes "%20".
        cursor[1] = kHex[byte >> 4];
        cursor[2] = kHex[byte & 0xF];
        cursor += kMostEscapedBytes;
    }
    return cursor;
}

void appendPercentEscaped(std::string& out, std::string_view text, Escaping rule) {
    // Grows to the worst case of three bytes per input byte, writes in place, then shrinks to what
    // was written: "a b" under strict grows by 9 and ends 5 longer.
    const std::size_t start = out.size();
    out.resize(start + kMostEscapedBytes * text.size());
    out.resize(static_cast<std::size_t>(writePercentEscaped(out.data() + start, text, rule) - out.data()));
}

std::string percentEscape(std::string_view text, Escaping rule) {
    std::string out;
    out.reserve(text.size());
    appendPercentEscaped(out, text, rule);
    return out;
}

std::optional<std::string> percentUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" needs two more characters, so a trailing "%" or "%4" invalidates the whole text,
        // as does any non-hex digit.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Decoded bytes are not checked further, so "%00" comes through as a zero byte.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace net
