#pragma once

#include <string_view>
#include <vector>

#include "platform/device/Contact.h"

namespace device {

// Reads the people of a vCard file (UTF-8, a byte order mark allowed; versions 3.0 and 4.0, and 2.1
// without its quoted-printable encoding): the name from FN, else from N; TEL, EMAIL and ADR in file
// order. Folded lines are joined, groups ("item1.TEL") and parameters are ignored, and backslash
// escapes are undone.
//
// A card's record id is its UID when that is a whole number from 1 up, so that it survives edits of
// the file; otherwise its position among the file's cards, counting from 1, so that skipping one card
// never moves the ids of the others. A malformed card is skipped and reading goes on: one with a line
// that is not "NAME:value", with bytes that are not UTF-8, without its END before the next BEGIN or
// the end of the file, with neither a name nor any number, e-mail or address, or whose id an earlier
// card has.
class VCardReader {
public:
    static std::vector<Contact> read(std::string_view text);
};

}  // namespace device
