#include "platform/core/UserDefaults.h"

#include <map>

#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"

namespace core {
namespace {

std::optional<std::filesystem::path> fileForSuite(std::string_view name) {
    // The suite's name itself must be a plain file name; the file adds ".json" to it.
    const auto folder = Sandbox::preferences();
    if (!Sandbox::fileIn(folder, name)) return std::nullopt;
    return folder / (std::string(name) + ".json");
}

// The process-wide object of a file: two objects of one file would each write their own view over
// the other's. Keyed by the file rather than the name, as the sandbox root is read afresh each time.
std::shared_ptr<UserDefaults> objectOf(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<UserDefaults>> objects;
    std::lock_guard lock(mutex);
    auto& object = objects[file];
    if (!object) object = std::make_shared<UserDefaults>(file);
    return object;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    const std::string name = Bundle::mainBundle().bundleIdentifier();
    const auto file = fileForSuite(name.empty() ? std::string_view("standard") : std::string_view(name));
    return *objectOf(file ? *file : Sandbox::preferences() / "standard.json");
}

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string_view name) {
    if (name.empty()) return nullptr;
    const auto file = fileForSuite(name);
    return file ? objectOf(*file) : nullptr;
}

UserDefaults::UserDefaults(std::filesystem::path file) : state_(std::make_shared<State>()) {
    state_->file = std::move(file);
    if (const auto bytes = Sandbox::read(state_->file)) {
        auto values = parseJson(*bytes);
        if (values && values->is_object()) {
            state_->values = std::move(*values);
            state_->fileUnread = false;
        }
    }
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    if (const Value* value = member(state_->values, key)) return *value;
    if (const Value* value = member(state_->registered, key)) return *value;
    return std::nullopt;
}

void UserDefaults::registerDefaults(const Value& defaults) {
    if (!defaults.is_object()) return;
    std::lock_guard lock(state_->mutex);
    for (const auto& [key, value] : defaults.items()) state_->registered[key] = value;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) return description(*value);
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    return value && boolValue(*value);
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    const auto value = objectForKey(key);
    return value ? longLongValue(*value) : 0;
}

void UserDefaults::setObject(Value value, std::string_view key) {
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // Storing what the key already holds (as a launch does with its flags) changes nothing to
        // write: each write waits for the disk.
        const auto held = state_->values.find(std::string(key));
        if (held != state_->values.end() && held->dump() == value.dump()) return;
        state_->values[std::string(key)] = std::move(value);
        state_->dirty = true;
    }
    changed();
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::setInteger(std::int64_t value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->values.erase(std::string(key)) == 0) return;
        state_->dirty = true;
    }
    changed();
}

void UserDefaults::changed() {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->writeScheduled) return;
        state_->writeScheduled = true;
    }
    std::weak_ptr<State> weak = state_;
    RunLoop::main().post([weak] {
        if (auto state = weak.lock()) write(*state);
    });
}

bool UserDefaults::synchronize() { return write(*state_); }

bool UserDefaults::write(State& state) {
    std::lock_guard lock(state.mutex);
    state.writeScheduled = false;
    if (!state.dirty) return true;
    // Text that is not valid UTF-8 is kept with replacement characters rather than lost altogether.
    const std::string text = state.values.dump(-1, ' ', false, Value::error_handler_t::replace);
    if (state.fileUnread) {
        if (!Sandbox::moveAside(state.file)) return false;
        state.fileUnread = false;
    }
    if (!Sandbox::writeAtomically(state.file, Bytes(text.begin(), text.end()))) return false;
    state.dirty = false;
    return true;
}

}  // namespace core
