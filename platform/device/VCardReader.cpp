/*
 * Reads vCard text into contacts in one pass. read unfolds the lines and parses each with
 * parseLine. The lines between BEGIN:VCARD and END:VCARD go into a CardInProgress through take,
 * and finished then picks the name, checks the card and assigns its record id. takenIds is shared
 * across the whole file, so each returned contact has a distinct recordId.
 */
#include "platform/device/VCardReader.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <optional>
#include <string>

#include "platform/core/Text.h"
#include "platform/core/Utf8.h"

namespace device {
namespace {

struct ContentLine {
    // value points into the unfolded line it came from, so a ContentLine must not outlive that
    // line.
    std::string name;  // upper case, without its group
    std::string_view value;
};

struct CardInProgress {
    Contact contact;
    std::string formattedName;
    std::vector<std::string> structuredName;
    std::optional<std::int32_t> uid;
    // Set by the first bad line; the card is then thrown away at its END.
    bool malformed = false;
};

// Physical lines joined into logical ones: a line that starts with a blank continues the one before.
std::vector<std::string> unfoldedLines(std::string_view text) {
    std::vector<std::string> lines;
    for (auto piece : core::split(text, '\n')) {
        // CRLF files are read like LF files.
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t') && !lines.empty()) {
            // Exactly one blank is dropped: " ab" after "x" gives "xab". A continuation before any
            // line starts a line of its own.
            lines.back().append(piece.substr(1));
        } else {
            lines.emplace_back(piece);
        }
    }
    return lines;
}

// "group.NAME;PARAM=x:value"; the first colon outside double quotes ends the name and parameters.
std::optional<ContentLine> parseLine(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Colons inside quoted parameter values, such as TYPE="a:b", do not end the name.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] != ':' || quoted) continue;
        // The name stops at the first semicolon; std::min keeps a semicolon that lies inside the
        // value out of it.
        std::string_view name = line.substr(0, std::min(i, line.find(';')));
        if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
        // An empty name, as in ":x" or "item1.:x", makes the line unreadable.
        if (core::trimmed(name).empty()) return std::nullopt;
        return ContentLine{core::asciiUppercased(core::trimmed(name)), line.substr(i + 1)};
    }
    return std::nullopt;
}

// The value with its escapes undone, cut at unescaped semicolons when `structured`.
std::vector<std::string> unescapedParts(std::string_view value, bool structured) {
    // Starts with one empty part, so front() is valid even for an empty value.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // "\n" and "\N" become a newline; any other escaped character stands for itself, so
            // "\," gives ",".
            parts.back().push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else if (c == ';' && structured) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

std::string unescaped(std::string_view value) { return unescapedParts(value, false).front(); }

std::string part(const std::vector<std::string>& parts, std::size_t index) {
    // A missing part is empty text, so short N or ADR values need no checks.
    return index < parts.size() ? std::string(core::trimmed(parts[index])) : std::string();
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

// N is "family;given;additional;prefixes;suffixes". Chinese names read family name first, unspaced.
std::string nameFromParts(const std::vector<std::string>& parts) {
    const std::string family = part(parts, 0);
    const std::string given = part(parts, 1);
    // When only one of the two is given, that one is the whole name.
    if (family.empty() || given.empty()) return family + given;
    // When both are ASCII, the given name comes first with a space ("Smith;John" gives "John
    // Smith"); otherwise the family name comes first, unspaced.
    return isAscii(family) && isAscii(given) ? given + " " + family : family + given;
}

void take(CardInProgress& card, const ContentLine& line) {
    auto& contact = card.contact;
    // A later FN or N replaces an earlier one, while TEL, EMAIL and ADR lines add up; unknown
    // names are ignored.
    if (line.name == "FN") {
        card.formattedName = core::trimmed(unescaped(line.value));
    } else if (line.name == "N") {
        card.structuredName = unescapedParts(line.value, true);
    } else if (line.name == "TEL") {
        std::string number(core::trimmed(unescaped(line.value)));
        // vCard 4.0 writes numbers as "tel:" addresses.
        if (core::asciiUppercased(number.substr(0, 4)) == "TEL:") number.erase(0, 4);
        contact.phoneNumbers.push_back(std::move(number));
    } else if (line.name == "EMAIL") {
        contact.emails.emplace_back(core::trimmed(unescaped(line.value)));
    } else if (line.name == "UID") {
        const auto text = core::trimmed(line.value);
        std::int32_t uid = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
        // Only the whole text as a number from 1 up to the int32 maximum counts; "0", "-5", "abc"
        // or an overflowing number leaves the position in use.
        if (error == std::errc() && end == text.data() + text.size() && uid > 0) card.uid = uid;
    } else if (line.name == "ADR") {
        // "post office box;extended;street;city;region;postal code;country"
        const auto parts = unescapedParts(line.value, true);
        // Parts 2, 3, 5 and 6; the post office box, extended address and region are not kept.
        contact.postalAddresses.push_back({part(parts, 2), part(parts, 3), part(parts, 5), part(parts, 6)});
    }
}

std::optional<Contact> finished(CardInProgress card, std::int32_t position, std::set<std::int32_t>& takenIds) {
    if (card.malformed) return std::nullopt;
    auto& contact = card.contact;
    contact.compositeName =
        !card.formattedName.empty() ? card.formattedName : nameFromParts(card.structuredName);
    // A card with no name and no way to reach the person is dropped.
    if (contact.compositeName.empty() && contact.phoneNumbers.empty() && contact.emails.empty() &&
        contact.postalAddresses.empty()) {
        return std::nullopt;
    }
    contact.recordId = card.uid.value_or(position);
    // A clash drops the later card: if card 1 has UID 2, a second card without a UID takes
    // position 2 and is skipped.
    if (!takenIds.insert(contact.recordId).second) return std::nullopt;
    return std::move(card.contact);
}

bool isMarker(const std::optional<ContentLine>& line, const char* marker) {
    // BEGIN and END count only with the value VCARD, in any case and with any surrounding blanks.
    return line && line->name == marker && core::asciiUppercased(core::trimmed(line->value)) == "VCARD";
}

}  // namespace

std::vector<Contact> VCardReader::read(std::string_view text) {
    // Files saved by some desktop programs start with a UTF-8 byte order mark, which is not part of BEGIN.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Contact> contacts;
    std::optional<CardInProgress> card;
    std::int32_t cardsSeen = 0;
    std::set<std::int32_t> takenIds;
    for (const auto& line : unfoldedLines(text)) {
        // Blank lines are skipped anywhere, inside a card or not.
        if (core::trimmed(line).empty()) continue;
        const auto parsed = parseLine(line);
        if (isMarker(parsed, "BEGIN")) {
            // A card still open has lost its END: it is dropped with the rest of its lines.
            card.emplace();
            // Counted at every BEGIN, even for cards later dropped, so positions follow the file.
            ++cardsSeen;
            continue;
        }
        // Lines outside a card, including a stray END, are ignored.
        if (!card) continue;
        if (isMarker(parsed, "END")) {
            if (auto contact = finished(std::move(*card), cardsSeen, takenIds)) contacts.push_back(std::move(*contact));
            card.reset();
        } else if (!parsed || !core::Utf8::isValid(line)) {
            card->malformed = true;
        } else {
            take(*card, *parsed);
        }
    }
    // A card still open at the end of the text is never finished, and so it is dropped.
    return contacts;
}

}  // namespace device
