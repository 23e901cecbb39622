// The SDK user record and the saved passports, on real files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/KeyedArchive.h"
#include "platform/core/Sandbox.h"
#include "sdk/core/ArchiveFile.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPUserInfo.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/core/UnwritableDocuments.h"

namespace {

// The values are positional. The second, phoneNo, is empty and the third, UUID, is nil, so a round
// trip can tell empty apart from nil.
KVRPUserInfo fullRecord() {
    return KVRPUserInfo{"tok", "", std::nullopt, "device-9", "77", "36", "IDENT-9", "http://p/1.png", "昵称", "user-p1", "",
                        "1", "1", "998", "1.0.0"};
}

// Only the permission bits are returned. If stat fails, the zeroed struct gives mode 0.
mode_t modeOf(const std::filesystem::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 0777;
}

std::vector<PassPortModel> records(std::initializer_list<std::pair<const char*, const char*>> accountsAndFast) {
    std::vector<PassPortModel> list;
    // Each record's password is "pw-" plus its account, so {"a","0"} becomes {"a","pw-a","0"}.
    for (const auto& [account, fast] : accountsAndFast) list.push_back({account, std::string("pw-") + account, fast});
    return list;
}

std::vector<std::string> accountsOf(const std::vector<PassPortModel>& list) {
    std::vector<std::string> out;
    // A nil account shows as "<nil>", so lists compare as plain strings.
    for (const auto& r : list) out.push_back(r.account.value_or("<nil>"));
    return out;
}

}  // namespace

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { sdktest::useSdkSettings(); }
};

TEST_F(RecordsTest, UserRecordRoundTripsKeepingNilApartFromEmpty) {
    const auto file = KVRPUserInfo::archivePath();
    ASSERT_TRUE(fullRecord().archiveToFile(file));
    // The archive is readable and writable by its owner only.
    EXPECT_EQ(modeOf(file), 0600u);
    const auto back = KVRPUserInfo::unarchiveFromFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, fullRecord());
    EXPECT_EQ(back->phoneNo, "");
    EXPECT_EQ(back->UUID, std::nullopt);

    // Every stored value is ciphered: the clear texts appear nowhere, and the empty phone number
    // is one block of cipher.
    const auto raw = core::textOf(*core::Sandbox::read(file));
    for (const char* clear : {"IDENT-9", "user-p1", "device-9", "昵称"}) EXPECT_EQ(raw.find(clear), std::string::npos) << clear;
    const auto archive = core::KeyedUnarchiver::fromFile(file, "KVRPUserInfo");
    ASSERT_TRUE(archive);
    // Even an empty phone number is stored as one 32-digit cipher block.
    EXPECT_EQ(archive->decodeString("phoneNo")->size(), 32u);
    // A nil field is left out of the archive entirely, which is how nil stays apart from empty on
    // disk.
    EXPECT_FALSE(archive->containsKey("UUID"));
}

TEST_F(RecordsTest, AFieldThatDoesNotDecipherReadsAsNilAndAnUnreadableFileAsNothing) {
    const auto file = KVRPUserInfo::archivePath();
    core::KeyedArchiver archiver("KVRPUserInfo");
    // Only identity is a valid cipher. passport is not hex, and password is well-formed hex that
    // does not decipher under the key, so each field fails on its own while the others still read.
    archiver.encodeString(*CMQuollUtil::stringEncodeToAES(std::string("ident"), sdktest::kUserInfoKey), "identity");
    archiver.encodeString("NOT-HEX", "passport");
    archiver.encodeString("00112233445566778899AABBCCDDEEFF", "password");
    ASSERT_TRUE(archiver.archiveToFile(file));
    const auto record = KVRPUserInfo::unarchiveFromFile(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->identity, "ident");
    EXPECT_EQ(record->passport, std::nullopt);
    EXPECT_EQ(record->password, std::nullopt);

    // A file that is not an archive, or no file at all, yields no record.
    ASSERT_TRUE(core::Sandbox::writeAtomically(file, core::bytesOf("garbage")));
    EXPECT_FALSE(KVRPUserInfo::unarchiveFromFile(file));
    EXPECT_FALSE(KVRPUserInfo::unarchiveFromFile(core::Sandbox::documents() / "missing"));
}

TEST(PassPortList, UpdateRules) {
    struct Case {
        const char* name;
        std::vector<PassPortModel> before;
        PassPortModel used;
        std::vector<std::string> accounts;
        const char* frontPassword;
    };
    // Eleven non-fast records, "a" first and "k" last.
    const auto eleven = records({{"a", "0"}, {"b", "0"}, {"c", "0"}, {"d", "0"}, {"e", "0"}, {"f", "0"},
                                 {"g", "0"}, {"h", "0"}, {"i", "0"}, {"j", "0"}, {"k", "0"}});
    auto elevenFastLast = eleven;
    // Only the last, oldest record is fast, so the cap has to drop some other record.
    elevenFastLast.back().fast = "1";
    // apply puts the used passport in front and keeps at most eleven records. A new passport
    // pushes out the oldest non-fast one: "k" normally, "j" when "k" is fast. A fast record keeps
    // its stored password even when used with a new one.
    const Case cases[] = {
        {"empty list", {}, {"n", "p", "0"}, {"n"}, "p"},
        {"same passport, same password stays in front", records({{"a", "0"}, {"b", "0"}}), {"a", "pw-a", "0"}, {"a", "b"}, "pw-a"},
        {"same passport, new password moves to front", records({{"a", "0"}, {"b", "0"}}), {"b", "new", "0"}, {"b", "a"}, "new"},
        {"a fast record keeps its password", records({{"a", "0"}, {"b", "1"}}), {"b", "new", "0"}, {"b", "a"}, "pw-b"},
        {"duplicates collapse into one", records({{"a", "0"}, {"b", "0"}, {"a", "0"}}), {"a", "new", "0"}, {"a", "b"}, "new"},
        {"new passport into eleven drops the oldest", eleven, {"n", "p", "0"}, {"n", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "p"},
        {"the oldest fast record stays", elevenFastLast, {"n", "p", "0"}, {"n", "a", "b", "c", "d", "e", "f", "g", "h", "i", "k"}, "p"},
    };
    for (const auto& c : cases) {
        // Each case works on a copy, so the shared inputs stay untouched.
        auto list = c.before;
        PassPortList::apply(list, c.used);
        EXPECT_EQ(accountsOf(list), c.accounts) << c.name;
        // Asserted first, because front() on an empty list would be undefined.
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().password, c.frontPassword) << c.name;
    }
}

TEST_F(RecordsTest, PassportListIsStoredCipheredAndSavesNeedAllThreeValues) {
    // With no file yet, load gives nothing.
    EXPECT_FALSE(PassPortList::load());
    EXPECT_TRUE(PassPortList::update("0", "0", "p1", "secret1"));
    // An empty password is stored as it is.
    EXPECT_TRUE(PassPortList::update("0", "0", "p2", ""));
    for (const auto& [first, passport, password] :
         {std::tuple<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>{std::nullopt, "p3", "x"},
          {"0", std::nullopt, "x"},
          {"0", "p3", std::nullopt}}) {
        // A nil first, passport or password still reports success but saves nothing, so only p1
        // and p2 remain.
        EXPECT_TRUE(PassPortList::update(first, "0", passport, password));
    }
    const auto list = PassPortList::load();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The newest save comes first.
    EXPECT_EQ((*list)[0], (PassPortModel{"p2", "", "0"}));
    EXPECT_EQ((*list)[1], (PassPortModel{"p1", "secret1", "0"}));
    EXPECT_EQ(modeOf(PassPortList::archivePath()), 0600u);
    // The clear password never appears in the file.
    EXPECT_EQ(core::textOf(*core::Sandbox::read(PassPortList::archivePath())).find("secret1"), std::string::npos);
}

TEST_F(RecordsTest, APassportListThatCannotBeWrittenIsReported) {
    sdktest::makeDocumentsUnwritable();
    // When the list cannot be written, update reports false.
    EXPECT_FALSE(PassPortList::update("0", "0", "p1", "secret1"));
}

// What can stand where one of the SDK's files belongs, made from a good copy of that file.
struct BadState {
    const char* name;
    // Builds the bad state at the file's path from a good copy of that file.
    void (*make)(const std::filesystem::path& file, const core::Bytes& good);
};

const BadState kBadStates[] = {
    {"a folder in the way", [](const std::filesystem::path& file, const core::Bytes&) {
         std::filesystem::create_directories(file / "inside");
     }},
    {"a damaged file", [](const std::filesystem::path& file, const core::Bytes& good) {
         auto bytes = good;
         // Flipping one middle byte keeps the length but damages the content.
         bytes[bytes.size() / 2] ^= 0x5A;
         core::Sandbox::writeAtomically(file, bytes);
     }},
    {"a truncated file", [](const std::filesystem::path& file, const core::Bytes& good) {
         // Keeps only the first half of the good bytes.
         core::Sandbox::writeAtomically(file, core::Bytes(good.begin(), good.begin() + good.size() / 2));
     }},
};

// The bad thing is kept beside the file as "<name>.damaged", as it was.
void expectKeptAside(const std::filesystem::path& file, const core::Bytes& good, const char* state) {
    auto aside = file;
    aside += ".damaged";
    // A folder that was in the way is kept aside as a folder, with its contents.
    if (std::filesystem::is_directory(aside)) {
        EXPECT_TRUE(std::filesystem::exists(aside / "inside")) << state;
        return;
    }
    const auto kept = core::Sandbox::read(aside);
    ASSERT_TRUE(kept) << state;
    // A damaged copy keeps the good length; only the truncated one is shorter.
    EXPECT_EQ(kept->size() == good.size(), std::string(state) != "a truncated file") << state;
    EXPECT_NE(*kept, good) << state;
}

TEST_F(RecordsTest, ABadPassportListIsKeptAsideAndTheNextSaveStoresAgain) {
    const auto file = PassPortList::archivePath();
    ASSERT_TRUE(PassPortList::store({{"old", "pw-old", "0"}}));
    const auto good = *core::Sandbox::read(file);
    for (const auto& state : kBadStates) {
        // The file and its aside copy are cleared first, so each state starts alone.
        std::filesystem::remove_all(file);
        auto aside = file;
        aside += ".damaged";
        std::filesystem::remove_all(aside);
        state.make(file, good);

        // The bad file reads as nothing, so the saved list holds only the new passport and the old
        // entry is gone.
        EXPECT_TRUE(PassPortList::update("0", "0", "p1", "secret1")) << state.name;
        const auto list = PassPortList::load();
        ASSERT_TRUE(list) << state.name;
        EXPECT_EQ(*list, (std::vector<PassPortModel>{{"p1", "secret1", "0"}})) << state.name;
        expectKeptAside(file, good, state.name);
    }
}

TEST_F(RecordsTest, ABadUserRecordIsKeptAsideAndTheNextSignInStoresAgain) {
    const auto file = KVRPUserInfo::archivePath();
    ASSERT_TRUE(fullRecord().archiveToFile(file));
    const auto good = *core::Sandbox::read(file);
    auto aside = file;
    aside += ".damaged";
    for (const auto& state : kBadStates) {
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(aside);
        state.make(file, good);
        // Every check of the signed-in state reads the record first.
        EXPECT_FALSE(VxComPlatform::isLogin()) << state.name;
        // The bad record has been moved away, which leaves its path free.
        EXPECT_FALSE(std::filesystem::exists(file)) << state.name;
        expectKeptAside(file, good, state.name);
        // Because the path is free, a fresh sign-in can store the record again.
        EXPECT_TRUE(fullRecord().archiveToFile(file)) << state.name;
        EXPECT_EQ(KVRPUserInfo::archivedRecord(), fullRecord()) << state.name;
    }

    // Signing out deletes the record; a folder in its place is kept aside instead.
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(aside);
    std::filesystem::create_directories(file / "inside");
    // deleteArchive moves a folder at the record's path aside to ".damaged" instead of deleting
    // it.
    KVRPUserInfo::deleteArchive();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(aside / "inside"));
}

// Lowers the limit of open files to the lowest free descriptor for as long as it lives, so that the
// next file opened fails as it does when a process has used up its descriptors.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free descriptor number. Once that descriptor is closed, a soft
        // limit equal to that number makes the next open fail. For example, if 0 to 4 are open,
        // dup gives 5, the limit becomes 5 and any new file is refused.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // Restores the saved limit when the guard leaves scope.
    ~NoDescriptorsLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(RecordsTest, FilesThatCannotBeOpenedForWantOfDescriptorsAreLeftWhereTheyAre) {
    const std::vector<PassPortModel> list = {{"p1", "pw-p1", "0"}};
    ASSERT_TRUE(PassPortList::store(list));
    ASSERT_TRUE(fullRecord().archiveToFile(KVRPUserInfo::archivePath()));
    {
        NoDescriptorsLeft limit;
        // Under the limit both loads fail and return nothing.
        EXPECT_FALSE(PassPortList::load());
        EXPECT_FALSE(KVRPUserInfo::archivedRecord());
    }
    // After the limit is lifted, both files load as stored, so the failed opens did not count them
    // as damaged.
    EXPECT_EQ(PassPortList::load(), list);
    EXPECT_EQ(KVRPUserInfo::archivedRecord(), fullRecord());
}

// A writer that rewrites the file in place between the two reads of a failed parse. An empty file is
// what such a writer shows between truncating and writing: moved aside, it would take the writer's
// bytes with it.
TEST(ArchiveFile, BytesThatChangeBetweenReadsAreAWriterAtWorkAndOnlyTheSameBadBytesTwiceAreDamage) {
    struct Case {
        const char* name;
        const char* found;
        std::optional<std::string> writtenAfterFirstRead;
        std::optional<std::string> expected;
        bool movedAside;
    };
    // Only "whole" parses. A failed first read makes load read again. The same bad bytes twice are
    // moved aside. Different bytes on the second read, or an empty file, are left in place.
    const Case cases[] = {
        {"the writer finishes", "cut", "whole", "whole", false},
        {"the writer is still at work", "cut", "still cu", std::nullopt, false},
        {"nobody writes", "cut", std::nullopt, std::nullopt, true},
        {"an empty file", "", std::nullopt, std::nullopt, false},
    };
    const auto file = core::Sandbox::documents() / "archive";
    auto aside = file;
    aside += ".damaged";
    for (const auto& c : cases) {
        std::filesystem::remove_all(aside);
        // Each case starts from a fresh file holding its own found bytes.
        ASSERT_TRUE(core::Sandbox::writeAtomically(file, core::bytesOf(c.found)));
        int reads = 0;
        const auto parsed = ArchiveFile::load<std::string>(file, [&](const core::Bytes& bytes) -> std::optional<std::string> {
            // The file is rewritten in place only during the first parse, between the two reads.
            if (++reads == 1 && c.writtenAfterFirstRead) std::ofstream(file, std::ios::trunc) << *c.writtenAfterFirstRead;
            const auto text = core::textOf(bytes);
            return text == "whole" ? std::optional(text) : std::nullopt;
        });
        EXPECT_EQ(parsed, c.expected) << c.name;
        EXPECT_EQ(std::filesystem::exists(aside), c.movedAside) << c.name;
        // The file remains exactly when it was not moved aside.
        EXPECT_NE(std::filesystem::exists(file), c.movedAside) << c.name;
    }
}
