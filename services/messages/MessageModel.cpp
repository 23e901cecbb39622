#include "services/messages/MessageModel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/core/Date.h"
#include "platform/core/Sandbox.h"

namespace {

std::optional<storage::ObjectStore> openStore() {
    auto opened = storage::ObjectStore::open(core::Sandbox::documents() / "nanostore.sqlite");
    if (auto* store = std::get_if<storage::ObjectStore>(&opened)) return std::move(*store);
    return std::nullopt;
}

// A stored message holds texts only, whatever the push carried.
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

std::string textOf(const MessageRecord& record, std::string_view key) {
    return core::stringMember(record.info, key).value_or(std::string());
}

}  // namespace

MessageModel& MessageModel::sharedInstance() {
    static MessageModel model;
    return model;
}

// A fixed locale keeps the digits and calendar of the stored dates the same on every device, so that
// their text order stays their time order.
MessageModel::MessageModel() : store_(openStore()), formatter_("yyyy-MM-dd HH:mm:ss") {
    formatter_.setLocale("en_US_POSIX");
}

void MessageModel::saveNanoObject(core::Value& message) {
    if (!message.is_object()) message = core::Value::object();
    keepTextsOnly(message);
    message["date"] = formatter_.stringFromDate(core::Date::now());
    message["isRead"] = "0";
    if (!store_) return;
    MessageRecord record{std::string(), message};
    store_->addObject(kRecordCollection, record);
}

std::vector<MessageRecord> MessageModel::searchFromNanoObject() const {
    if (!store_) return {};
    auto result = store_->objects(kRecordCollection);
    auto* records = std::get_if<std::vector<MessageRecord>>(&result);
    if (records == nullptr) return {};
    // The store lists the oldest first; reversed, messages of the same second stay newest first.
    std::reverse(records->begin(), records->end());
    std::stable_sort(records->begin(), records->end(), [](const MessageRecord& a, const MessageRecord& b) {
        return textOf(a, "date") > textOf(b, "date");
    });
    return std::move(*records);
}

std::vector<MessageRecord> MessageModel::getAllUnReadMessage() const {
    auto records = searchFromNanoObject();
    std::erase_if(records, [](const MessageRecord& record) { return textOf(record, "isRead") != "0"; });
    return records;
}

bool MessageModel::isHasUnReadMessage() const { return !getAllUnReadMessage().empty(); }

void MessageModel::AllMessageRead() {
    if (!store_) return;
    for (auto& record : getAllUnReadMessage()) {
        record.info["isRead"] = "1";
        store_->addObject(kRecordCollection, record);
    }
}

void MessageModel::removeNanoObject(const MessageRecord& message) {
    if (store_ && !message.key.empty()) store_->removeObject(kRecordCollection, message.key);
}

void MessageModel::clearAllMessage(const std::function<void()>& completion) {
    if (store_) {
        for (const auto& record : searchFromNanoObject()) store_->removeObject(kRecordCollection, record.key);
    }
    if (completion) completion();
}
