#include "services/messages/MessageModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Sandbox.h"
#include "tests/support/FreshProcess.h"

namespace fs = std::filesystem;

namespace {

fs::path storeFile() { return core::Sandbox::documents() / "nanostore.sqlite"; }

std::string nowText() { return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Date::now()); }

// Puts a message with a chosen date straight into the store, as an earlier launch would have left it.
MessageRecord seed(const std::string& title, const std::string& date, const std::string& isRead) {
    auto* store = MessageModel::sharedInstance().defaultNanoStore();
    EXPECT_NE(store, nullptr);
    if (store == nullptr) return {};
    const std::array<storage::SqlValue, 4> row = {title, std::string("m"), date, isRead};
    EXPECT_EQ(store->execute("INSERT INTO messages (title, message, date, isRead) VALUES (?, ?, ?, ?)", row),
              std::nullopt);
    auto last = std::get<std::vector<storage::SqlRow>>(store->query("SELECT max(key) FROM messages"));
    return MessageRecord{std::to_string(std::get<std::int64_t>(last[0][0])),
                         {{"title", title}, {"message", "m"}, {"date", date}, {"isRead", isRead}}};
}

std::vector<std::string> titles(const std::vector<MessageRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record.info.value("title", "<none>"));
    return result;
}

// The store is the process's one, opened once; each test leaves it empty for the next.
class MessageModelTest : public ::testing::Test {
protected:
    void TearDown() override { MessageModel::sharedInstance().clearAllMessage(nullptr); }
};

}  // namespace

TEST_F(MessageModelTest, ASavedMessageIsStampedUnreadAndKeptInTheFile) {
    core::Value payload = {{"title", "话费提醒"}, {"message", "本月余额不足"}, {"date", "1999-01-01 00:00:00"}};
    const std::string before = nowText();
    MessageModel::sharedInstance().saveNanoObject(payload);
    const std::string after = nowText();

    // The caller's map now holds the time of receipt, not the payload's date, and the unread flag.
    const std::string date = payload.value("date", "");
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
    EXPECT_EQ(payload.value("isRead", ""), "0");

    const auto all = MessageModel::sharedInstance().searchFromNanoObject();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].info, payload);

}

// A launch that saved a message and ended; the next launch finds it. Here and below, each launch is a
// process of its own, the first to open the store, in this test's sandbox.
TEST(MessageStoreFile, AMessageSurvivesARestart) {
    testsupport::inFreshProcess([] {
        core::Value payload = {{"title", "t"}, {"message", "m"}};
        EXPECT_EQ(MessageModel::sharedInstance().saveNanoObject(payload), std::nullopt);
    });
    testsupport::inFreshProcess([] {
        const auto all = MessageModel::sharedInstance().searchFromNanoObject();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].info.value("title", ""), "t");
        EXPECT_EQ(all[0].info.value("isRead", ""), "0");
    });
}

// Push payload values are outside text: stored exactly, whatever they look like, and as texts only.
TEST_F(MessageModelTest, PayloadValuesAreStoredAsTexts) {
    struct Case {
        const char* name;
        std::optional<core::Value> title;   // nothing: the payload has no "title"
        std::optional<std::string> stored;  // nothing: stored without a "title"
    };
    const Case cases[] = {
        {"quotes", "O'Brien \"quoted\"", "O'Brien \"quoted\""},
        {"SQL-looking", "'); DROP TABLE messages; --", "'); DROP TABLE messages; --"},
        {"NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty text", "", ""},
        {"missing", std::nullopt, std::nullopt},
        {"null", core::Value(), std::nullopt},
        {"number", 12, "12"},
        {"real number", 1.5, "1.5"},
        {"flag", true, "1"},
        {"list", core::Value::array({1, "a"}), "[1,\"a\"]"},
        {"invalid UTF-8", "a\xff\xc3(", "a\xff\xc3("},
    };
    auto& model = MessageModel::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Value payload = {{"message", "body"}};
        if (c.title) payload["title"] = *c.title;
        model.saveNanoObject(payload);

        const auto all = model.searchFromNanoObject();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(core::stringMember(all[0].info, "title"), c.stored);
        EXPECT_EQ(all[0].info.contains("title"), c.stored.has_value());
        for (const auto& [key, value] : all[0].info.items()) EXPECT_TRUE(value.is_string()) << key;
        model.removeNanoObject(all[0]);
    }

    // Something that is no map at all is stored as a message without title or text.
    core::Value bare = "no map";
    model.saveNanoObject(bare);
    EXPECT_TRUE(bare.is_object());
    const auto all = model.searchFromNanoObject();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].info.contains("title"));
    EXPECT_FALSE(all[0].info.contains("message"));
    EXPECT_EQ(all[0].info.value("isRead", ""), "0");
}

TEST_F(MessageModelTest, MessagesListNewestFirstAndReadingMarksThemRead) {
    auto& model = MessageModel::sharedInstance();
    EXPECT_FALSE(model.isHasUnReadMessage());
    EXPECT_TRUE(model.getAllUnReadMessage().empty());

    seed("old", "2026-01-01 08:00:00", "0");
    seed("read", "2026-03-01 08:00:00", "1");
    seed("newest", "2026-12-01 08:00:00", "0");
    seed("same second, first", "2026-02-01 08:00:00", "0");
    seed("same second, later", "2026-02-01 08:00:00", "0");
    seed("odd flag", "2026-04-01 08:00:00", "no");

    EXPECT_EQ(titles(model.searchFromNanoObject()),
              (std::vector<std::string>{"newest", "odd flag", "read", "same second, later", "same second, first",
                                        "old"}));
    EXPECT_EQ(titles(model.getAllUnReadMessage()),
              (std::vector<std::string>{"newest", "same second, later", "same second, first", "old"}));
    EXPECT_TRUE(model.isHasUnReadMessage());

    model.AllMessageRead();
    EXPECT_FALSE(model.isHasUnReadMessage());
    EXPECT_TRUE(model.getAllUnReadMessage().empty());
    const auto all = model.searchFromNanoObject();
    EXPECT_EQ(all.size(), 6u);
    for (const auto& record : all) {
        const bool wasUnread = record.info.value("title", "") != "odd flag";
        EXPECT_EQ(record.info.value("isRead", ""), wasUnread ? "1" : "no");
    }
}

TEST_F(MessageModelTest, MessagesAreRemovedOneOrAllAtOnce) {
    auto& model = MessageModel::sharedInstance();
    seed("a", "2026-01-01 08:00:00", "0");
    const MessageRecord b = seed("b", "2026-01-02 08:00:00", "1");
    seed("c", "2026-01-03 08:00:00", "0");

    model.removeNanoObject(b);
    model.removeNanoObject(MessageRecord{});  // a record that was never stored
    EXPECT_EQ(titles(model.searchFromNanoObject()), (std::vector<std::string>{"c", "a"}));

    int completions = 0;
    model.clearAllMessage([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(model.searchFromNanoObject().empty());

    model.clearAllMessage(nullptr);  // no completion to call
    model.clearAllMessage([&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST(MessageStoreFile, ADamagedStoreReadsEmptyIsKeptAsideAndIsReplaced) {
    testsupport::inFreshProcess([] {
        const core::Bytes damaged(6000, 0x42);
        ASSERT_TRUE(core::Sandbox::writeAtomically(storeFile(), damaged));

        auto& model = MessageModel::sharedInstance();
        EXPECT_TRUE(model.searchFromNanoObject().empty());
        EXPECT_EQ(core::Sandbox::read(core::Sandbox::documents() / "nanostore.sqlite.damaged"), damaged);

        core::Value payload = {{"title", "t"}, {"message", "m"}};
        model.saveNanoObject(payload);
        EXPECT_EQ(model.getAllUnReadMessage().size(), 1u);
    });
}

TEST(MessageStoreFile, WithoutAnyStoreEverythingReadsEmptyAndNothingFails) {
    testsupport::inFreshProcess([] {
        // A file where the Documents folder belongs: no store can be made.
        ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::root() / "Documents", core::bytesOf("x")));

        auto& model = MessageModel::sharedInstance();
        EXPECT_EQ(model.defaultNanoStore(), nullptr);
        core::Value payload = {{"title", "t"}};
        model.saveNanoObject(payload);
        EXPECT_EQ(payload.value("isRead", ""), "0");
        EXPECT_TRUE(model.searchFromNanoObject().empty());
        EXPECT_FALSE(model.isHasUnReadMessage());
        model.AllMessageRead();
        bool completed = false;
        model.clearAllMessage([&] { completed = true; });
        EXPECT_TRUE(completed);
    });
}

// A message that could not be stored is no silent loss: the caller hears why. The store it breaks is
// the process's one, which no operation mends.
TEST(MessageStoreFile, ASaveThatFailsSaysWhy) {
    testsupport::inFreshProcess([] {
        auto& model = MessageModel::sharedInstance();
        core::Value payload = {{"title", "t"}};
        EXPECT_EQ(model.saveNanoObject(payload), std::nullopt);
        ASSERT_EQ(model.defaultNanoStore()->execute("DROP TABLE messages"), std::nullopt);
        const auto error = model.saveNanoObject(payload);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain, storage::Database::kErrorDomain);
    });
}

TEST(MessageStoreFile, WithoutAStoreEverySaveSaysWhy) {
    testsupport::inFreshProcess([] {
        ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::root() / "Documents", core::bytesOf("x")));
        core::Value payload = {{"title", "t"}};
        const auto error = MessageModel::sharedInstance().saveNanoObject(payload);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->userInfo.contains("message"));
    });
}
