#pragma once

#include <string>
#include <string_view>

#include "platform/core/Bytes.h"

// The cipher of stored tokens and download addresses: DES-CBC with PKCS7 padding under the app's
// key and initialisation vector (settings "des.key", whose first 8 bytes are the key, and "des.iv"),
// with Base64 text on the enciphered side. Files written with one key pair can only be read with it,
// so the pair never changes. Both functions keep no state and may run on any thread.
class DesEncrypt {
public:
    static const DesEncrypt& sharedDesEncrypt();

    // UTF-8 text in, Base64 text of the enciphered bytes out; "" when the cipher fails.
    std::string DesEncryptString(std::string_view text) const;
    // Base64 text in, deciphered UTF-8 text out; "" when the text is no Base64, does not decipher
    // or does not decipher to UTF-8.
    std::string DesDecryptString(std::string_view base64) const;
    // False when the settings give no whole key or initialisation vector: every call then gives "".
    bool hasKey() const { return !key_.empty() && !iv_.empty(); }

private:
    DesEncrypt();
    core::Bytes key_;
    core::Bytes iv_;
};
