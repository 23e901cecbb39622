#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

// Small keyed values kept across launches: the standard defaults and named suites (such as the
// app-group suite shared with the companion extension). Each is one JSON object in its own file under
// Library/Preferences. A missing or unreadable file reads as empty; an unreadable one is moved aside
// (Sandbox::moveAside) before the first write takes its place.
//
// Changes are seen at once by readers of the same object and are written to the file on the next turn
// of the main run loop, or at once by `synchronize()`. Safe from any thread.
class UserDefaults {
public:
    // Kept in the bundle identifier's file. One object per file: the standard defaults are also the
    // suite of that name.
    static UserDefaults& standard();
    // The process-wide object of a named suite; nothing when the name is no plain file name.
    static std::shared_ptr<UserDefaults> suite(std::string_view name);

    // Reads the defaults kept in `file`.
    explicit UserDefaults(std::filesystem::path file);

    std::optional<Value> objectForKey(std::string_view key) const;
    // The value when it is a text, a number in its decimal form; else nothing.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Lenient reads (core::boolValue, core::longLongValue); false or 0 when missing.
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;

    // Values read for keys that hold none; kept in memory only, never written to the file.
    void registerDefaults(const Value& defaults);

    // Storing null removes the key; storing the value a key holds changes nothing.
    void setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(std::int64_t value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes pending changes to the file now; false when the file could not be written.
    bool synchronize();

    const std::filesystem::path& file() const { return state_->file; }

private:
    // Shared with the deferred write, which may run after this object has gone.
    struct State {
        std::filesystem::path file;
        mutable std::mutex mutex;
        Value values = Value::object();
        Value registered = Value::object();
        bool dirty = false;
        bool writeScheduled = false;
        // Whatever is at the path did not read as defaults: it is kept aside before the first write.
        bool fileUnread = true;
    };
    static bool write(State& state);
    void changed();

    std::shared_ptr<State> state_;
};

}  // namespace core
