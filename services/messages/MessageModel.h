#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/DateFormatter.h"
#include "platform/core/Value.h"
#include "platform/storage/Database.h"
#include "platform/storage/StoredObject.h"

// One stored push message: the store's key and the value map {"title", "message", "date", "isRead"},
// texts only, kept byte for byte (text that is not UTF-8 included). "date" is the time of receipt as
// "yyyy-MM-dd HH:mm:ss" in the device's zone, so text order is time order; "isRead" is "0" (unread)
// or "1" (read). "title" and "message" are absent when the push carried none.
using MessageRecord = storage::StoredObject;

// The process-wide store of received push messages, in Documents/"nanostore.sqlite". Main thread only.
//
// Every write is one SQL statement, so one transaction, written to the file before the call returns.
// Every operation goes on whatever the disk does: a save that fails says so to its caller, another
// write that fails is dropped, a read that fails gives no messages. A store file that is damaged or
// not ours is kept beside it as "nanostore.sqlite.damaged" and a new, empty store takes its place;
// when not even that can be opened, the store reads as empty and saves nothing for the rest of the
// process (each save gives the reason).
class MessageModel {
public:
    // The one store; the first call opens the file.
    static MessageModel& sharedInstance();

    // Writes "date" = now and "isRead" = "0" into `message` (the caller sees both) and stores it as a
    // new message. Of the map, "title" and "message" are kept; values that are not texts become texts
    // first: null is left out, a number or flag takes its platform text ("12", "1"), a list or object
    // its compact JSON. A `message` that is no map is stored as an empty one. The error says why the
    // message could not be stored.
    std::optional<core::Error> saveNanoObject(core::Value& message);

    // Every stored message, newest "date" first; messages of the same second, the later one first.
    std::vector<MessageRecord> searchFromNanoObject() const;
    // The messages whose "isRead" is the text "0", in the same order.
    std::vector<MessageRecord> getAllUnReadMessage() const;
    bool isHasUnReadMessage() const;
    // Marks every unread message read ("isRead" = "1"), all at once.
    void AllMessageRead();
    // Removes the stored message with `message`'s key; no such message is no error.
    void removeNanoObject(const MessageRecord& message);
    // Removes every stored message, then calls `completion` (when there is one).
    void clearAllMessage(const std::function<void()>& completion);

    // The opened store; nullptr when the file could not be opened at all.
    storage::Database* defaultNanoStore() { return std::get_if<storage::Database>(&store_); }

private:
    MessageModel();
    std::vector<MessageRecord> select(bool unreadOnly) const;

    // Why the file could not be opened, when it could not; then every operation reads empty and
    // writes nothing.
    std::variant<storage::Database, core::Error> store_;
    // Made when the first message is saved: most launches only count what is stored, and a
    // formatter costs the launch a millisecond or more.
    std::optional<core::DateFormatter> formatter_;
};
