#include "services/messages/MessageModel.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Sandbox.h"
#include "platform/storage/StoreFile.h"

namespace {

// Keys never come back once used (AUTOINCREMENT), so a record a screen still holds can never name a
// newer message. The index serves the unread list, the home badge's question at every push.
const storage::StoreSchema& schema() {
    static const storage::StoreSchema kSchema{
        0x564e4d53,  // "VNMS"
        1,
        {"CREATE TABLE messages (key INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, message TEXT, "
         "date TEXT NOT NULL, isRead TEXT NOT NULL)",
         "CREATE INDEX messages_by_read_and_date ON messages (isRead, date)"},
    };
    return kSchema;
}

constexpr const char* kSelectAll =
    "SELECT key, title, message, date, isRead FROM messages ORDER BY date DESC, key DESC";
constexpr const char* kSelectUnread =
    "SELECT key, title, message, date, isRead FROM messages WHERE isRead = '0' ORDER BY date DESC, key DESC";

// The unread list reads the messages in date order, jumping about the table: once the file outgrows
// SQLite's page cache (2 MB by default, about 10,000 messages) most messages cost a read from the
// system. 32 MiB holds a message centre of
// 100,000 messages (about 19 MB); SQLite takes the memory only as the file fills it.
constexpr const char* kCacheSize = "PRAGMA cache_size = -32768";

std::variant<storage::Database, core::Error> openStore() {
    auto opened = storage::StoreFile::open(core::Sandbox::documents() / "nanostore.sqlite", schema());
    // Without the larger cache the store still works, only slower with many messages.
    if (auto* store = std::get_if<storage::Database>(&opened)) store->execute(kCacheSize);
    return opened;
}

// A stored message holds texts only, whatever the push carried; nothing (null) is no text.
void keepTextsOnly(core::Value& message) {
    for (auto it = message.begin(); it != message.end();) {
        if (it->is_null()) {
            it = message.erase(it);
            continue;
        }
        if (!it->is_string()) *it = core::description(*it);
        ++it;
    }
}

storage::SqlValue textOrNull(const core::Value& message, const char* key) {
    const auto it = message.find(key);
    if (it == message.end()) return nullptr;
    return it->get<std::string>();
}

MessageRecord recordOf(const storage::SqlColumns& row) {
    MessageRecord record;
    if (const auto key = row.integer(0)) record.key = std::to_string(*key);
    static constexpr std::array<const char*, 4> kKeys = {"title", "message", "date", "isRead"};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (const auto text = row.text(static_cast<int>(i) + 1)) record.info[kKeys[i]] = std::string(*text);
    }
    return record;
}

}  // namespace

MessageModel& MessageModel::sharedInstance() {
    static MessageModel model;
    return model;
}

// A fixed locale keeps the digits and calendar of the stored dates the same on every device, so that
// their text order stays their time order.
MessageModel::MessageModel() : store_(openStore()) {}

std::optional<core::Error> MessageModel::saveNanoObject(core::Value& message) {
    if (!message.is_object()) message = core::Value::object();
    keepTextsOnly(message);
    if (!formatter_) {
        formatter_.emplace("yyyy-MM-dd HH:mm:ss");
        formatter_->setLocale("en_US_POSIX");
    }
    message["date"] = formatter_->stringFromDate(core::Date::now());
    message["isRead"] = "0";
    auto* store = std::get_if<storage::Database>(&store_);
    if (store == nullptr) return std::get<core::Error>(store_);
    const std::array<storage::SqlValue, 4> row = {textOrNull(message, "title"), textOrNull(message, "message"),
                                                  message["date"].get<std::string>(), std::string("0")};
    return store->execute("INSERT INTO messages (title, message, date, isRead) VALUES (?, ?, ?, ?)", row);
}

std::vector<MessageRecord> MessageModel::select(bool unreadOnly) const {
    const auto* store = std::get_if<storage::Database>(&store_);
    if (store == nullptr) return {};
    std::vector<MessageRecord> records;
    const auto error = store->forEachRow(unreadOnly ? kSelectUnread : kSelectAll, {},
                                         [&records](const storage::SqlColumns& row) { records.push_back(recordOf(row)); });
    if (error) return {};
    return records;
}

std::vector<MessageRecord> MessageModel::searchFromNanoObject() const { return select(false); }

std::vector<MessageRecord> MessageModel::getAllUnReadMessage() const { return select(true); }

bool MessageModel::isHasUnReadMessage() const {
    const auto* store = std::get_if<storage::Database>(&store_);
    if (store == nullptr) return false;
    auto result = store->query("SELECT 1 FROM messages WHERE isRead = '0' LIMIT 1");
    const auto* rows = std::get_if<std::vector<storage::SqlRow>>(&result);
    return rows != nullptr && !rows->empty();
}

void MessageModel::AllMessageRead() {
    if (auto* store = defaultNanoStore()) store->execute("UPDATE messages SET isRead = '1' WHERE isRead = '0'");
}

void MessageModel::removeNanoObject(const MessageRecord& message) {
    std::int64_t key = 0;
    const char* end = message.key.data() + message.key.size();
    const auto [last, error] = std::from_chars(message.key.data(), end, key);
    auto* store = defaultNanoStore();
    if (store == nullptr || error != std::errc() || last != end) return;
    const std::array<storage::SqlValue, 1> parameters = {key};
    store->execute("DELETE FROM messages WHERE key = ?", parameters);
}

void MessageModel::clearAllMessage(const std::function<void()>& completion) {
    if (auto* store = defaultNanoStore()) store->execute("DELETE FROM messages");
    if (completion) completion();
}
