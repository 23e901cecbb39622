#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/PassPortModel.h"

// The saved passports, newest first, archived to Documents/"datalist.txt" with each field ciphered
// under the passport-list key.
class PassPortList {
public:
    PassPortList() = delete;

    static constexpr std::size_t kCapacity = 11;

    static std::filesystem::path archivePath();
    // The stored list; nothing when the file is missing or gives no readable list. A damaged file
    // is moved aside, one that could not be read is left alone (ArchiveFile).
    static std::optional<std::vector<PassPortModel>> load();
    // Writes the list atomically (owner-only file); false when it could not be written.
    static bool store(const std::vector<PassPortModel>& list);

    // Remembers a passport that was just used, when `first`, `passport` and `password` are all
    // given (the callers pass "0" as `first`): every saved record of that passport leaves the list
    // and one record goes in at the front, the new one, or the saved one with its password when a
    // saved one was marked fast ("1"). Then, while the list is longer than kCapacity, the oldest
    // record not marked fast is dropped (never the one just put in front). False only when the
    // list could not be written.
    static bool update(const std::optional<std::string>& first, const std::optional<std::string>& fast,
                       const std::optional<std::string>& passport, const std::optional<std::string>& password);
    // The rule above on a list in memory.
    static void apply(std::vector<PassPortModel>& list, PassPortModel used);
};
