/*
 * Keeps a per-user count of spent tries in one process-wide map. A user with no entry has all
 * kTries left, and restore removes the entry.
 */
#include "account/gesture/GestureTryLimit.h"

#include <map>

#include "account/gesture/PasswordAccount.h"

namespace {

// Tries used so far, per user name.
std::map<std::string, std::int64_t>& used() {
    static std::map<std::string, std::int64_t> shared;
    return shared;
}

}  // namespace

std::int64_t GestureTryLimit::triesLeft(const std::string& userName) {
    const auto found = used().find(userName);
    // For example, with 4 tries used, 2 are left.
    return kTries - (found == used().end() ? 0 : found->second);
}

std::int64_t GestureTryLimit::spendTry(const std::string& userName) {
    ++used()[userName];
    return triesLeft(userName);
}

void GestureTryLimit::restore(const std::string& userName) { used().erase(userName); }

bool GestureTryLimit::check(const std::string& drawing, const std::string& userName) {
    // isExhausted is asked first, so a user with no tries left gets no comparison. Each further
    // refusal drives the count below zero, reaching -1 after a seventh wrong drawing.
    if (!isExhausted(userName) && PasswordAccount::matches(drawing, userName)) {
        restore(userName);
        return true;
    }
    spendTry(userName);
    return false;
}
