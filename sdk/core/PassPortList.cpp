/*
 * Reads and writes the saved-passport list as a keyed archive of record archives. Each field is
 * ciphered through CMQuollUtil under the passport-list key. The file also applies the
 * newest-first, capacity-bound rule in memory. update loads the list (an empty one when it does
 * not read), runs apply on it and rewrites the whole file through store. parseList and store both
 * walk the kFields table, so both use the same three fields under the same keys.
 */
#include "sdk/core/PassPortList.h"

#include <algorithm>

#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "sdk/core/ArchiveFile.h"
#include "sdk/core/CMQuollUtil.h"

namespace {

constexpr const char* kListClass = "PassPortModelList";
constexpr const char* kRecordClass = "PassPortModel";

using Field = std::optional<std::string> PassPortModel::*;
// This table pairs each archive key with a member pointer, so decoding and encoding cannot drift
// apart field by field.
constexpr std::pair<const char*, Field> kFields[] = {
    {"account", &PassPortModel::account},
    {"password", &PassPortModel::password},
    {"fast", &PassPortModel::fast},
};

// Only the exact text "1" counts as fast; nothing at all, "0" or any other text does not.
bool isFast(const PassPortModel& record) { return record.fast == "1"; }

// The list is an archive of record archives: "count", then each record under its index. Nothing
// when any part of it does not read.
std::optional<std::vector<PassPortModel>> parseList(const core::Bytes& bytes) {
    const auto archive = core::KeyedUnarchiver::fromBytes(bytes, kListClass);
    if (!archive) return std::nullopt;
    const std::string key = CMQuollUtil::passportListKey();
    std::vector<PassPortModel> list;
    // The loop runs only for positive counts, so a count of zero or less gives an empty list.
    const std::int32_t count = archive->decodeInt32("count");
    for (std::int32_t i = 0; i < count; ++i) {
        const auto bytes = archive->decodeBytes(std::to_string(i));
        // A missing index or an unreadable record fails the whole list, not just that entry.
        const auto record = bytes ? core::KeyedUnarchiver::fromBytes(*bytes, kRecordClass) : std::nullopt;
        if (!record) return std::nullopt;
        PassPortModel model;
        for (const auto& [name, field] : kFields) model.*field = CMQuollUtil::stringDecodeFromAES(record->decodeString(name), key);
        list.push_back(std::move(model));
    }
    return list;
}

}  // namespace

std::filesystem::path PassPortList::archivePath() { return core::Sandbox::documents() / "datalist.txt"; }

std::optional<std::vector<PassPortModel>> PassPortList::load() {
    return ArchiveFile::load<std::vector<PassPortModel>>(archivePath(), parseList);
}

bool PassPortList::store(const std::vector<PassPortModel>& list) {
    const std::string key = CMQuollUtil::passportListKey();
    core::KeyedArchiver archive(kListClass);
    archive.encodeInt32(static_cast<std::int32_t>(list.size()), "count");
    for (std::size_t i = 0; i < list.size(); ++i) {
        core::KeyedArchiver record(kRecordClass);
        for (const auto& [name, field] : kFields) {
            // A field that does not cipher is left out of its record instead of being written as
            // empty text.
            if (const auto ciphered = CMQuollUtil::stringEncodeToAES(list[i].*field, key)) record.encodeString(*ciphered, name);
        }
        archive.encodeBytes(record.encodedData(), std::to_string(i));
    }
    return archive.archiveToFile(archivePath());
}

void PassPortList::apply(std::vector<PassPortModel>& list, PassPortModel used) {
    // Matches are found first and removed together, so one record per passport goes back in.
    const auto saved = std::find_if(list.begin(), list.end(),
                                    [&](const PassPortModel& r) { return r.account == used.account && isFast(r); });
    // A saved fast record replaces the incoming one whole, so its stored password and flag win
    // over the ones just used.
    if (saved != list.end()) used = *saved;
    // This removes every record of the account, including the saved one just copied, before the
    // single new front entry goes in.
    std::erase_if(list, [&](const PassPortModel& r) { return r.account == used.account; });
    list.insert(list.begin(), std::move(used));
    while (list.size() > kCapacity) {
        // The search runs from the back and stops short of the front element. With 12 records
        // whose 11 older ones are all fast, the search reaches the front, the loop breaks, and the
        // list stays at 12.
        const auto oldest = std::find_if(list.rbegin(), std::prev(list.rend()), [](const PassPortModel& r) { return !isFast(r); });
        if (oldest == std::prev(list.rend())) break;
        // next(oldest).base() is the forward iterator to the same element that the reverse
        // iterator points at.
        list.erase(std::next(oldest).base());
    }
}

bool PassPortList::update(const std::optional<std::string>& first, const std::optional<std::string>& fast,
                          const std::optional<std::string>& passport, const std::optional<std::string>& password) {
    // Missing input counts as success with nothing written. The value of `first` is never read,
    // only whether it is present.
    if (!first || !passport || !password) return true;
    // When the file does not read, the list starts empty, so store then replaces it with a
    // one-record list.
    auto list = load().value_or(std::vector<PassPortModel>{});
    apply(list, PassPortModel{passport, password, fast});
    return store(list);
}
