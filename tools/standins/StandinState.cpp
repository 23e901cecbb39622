#include "tools/standins/StandinState.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"

namespace standins {

// The digest is taken from the member `subscriber_`, because the parameter has already been moved
// from.
StandinState::StandinState(DemoSubscriber subscriber)
    : subscriber_(std::move(subscriber)), passwordDigest_(crypto::Md5::hex(subscriber_.password)) {}

// Passwords are compared as MD5 hex digests, so after `setPassword` only the new password passes.
bool StandinState::isDemoAccount(const std::string& account, const std::string& passwordDigest) const {
    std::lock_guard lock(mutex_);
    return account == subscriber_.account && passwordDigest == passwordDigest_;
}

void StandinState::setPassword(const std::string& password) { setPasswordDigest(crypto::Md5::hex(password)); }

void StandinState::setPasswordDigest(std::string digest) {
    std::lock_guard lock(mutex_);
    passwordDigest_ = std::move(digest);
}

// `device() % 900000` is 0 to 899999, so the code always has six digits (100000 to 999999).
// Issuing again for the same account replaces the earlier code.
std::string StandinState::issueSmsCode(const std::string& account) {
    static thread_local std::random_device device;
    std::string code = std::to_string(100000 + device() % 900000);
    std::lock_guard lock(mutex_);
    smsCodes_[account] = code;
    return code;
}

// A code works once: it is erased on a match. A wrong code leaves the issued one usable, and an
// empty code never matches.
bool StandinState::useSmsCode(const std::string& account, const std::string& code) {
    std::lock_guard lock(mutex_);
    const auto issued = smsCodes_.find(account);
    if (issued == smsCodes_.end() || code.empty() || issued->second != code) return false;
    smsCodes_.erase(issued);
    return true;
}

// 16 bytes, each the low 8 bits of one draw, give a 32-character lower-case hex token.
std::string StandinState::randomToken() {
    static thread_local std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    return crypto::Hex::lower(bytes);
}

// The token is drawn before locking, so the lock guards only the insert.
std::string StandinState::openSession(std::set<std::string>& sessions, std::string_view prefix) {
    std::string session = std::string(prefix) + randomToken();
    std::lock_guard lock(mutex_);
    sessions.insert(session);
    return session;
}

bool StandinState::hasSession(const std::set<std::string>& sessions, const std::string& session) const {
    std::lock_guard lock(mutex_);
    return sessions.contains(session);
}

std::string StandinState::openPassportSession() { return openSession(passportSessions_); }

bool StandinState::isPassportSession(const std::string& sessionId) const { return hasSession(passportSessions_, sessionId); }

std::string StandinState::openOperatorSession() { return openSession(operatorSessions_); }

bool StandinState::isOperatorSession(const std::string& token) const { return hasSession(operatorSessions_, token); }

std::string StandinState::grantTicket() { return openSession(grantingTickets_, "TGT-"); }

// Service tickets are not recorded, so any known granting ticket yields a fresh one on every call.
std::optional<std::string> StandinState::serviceTicket(const std::string& grantingTicket) {
    if (!hasSession(grantingTickets_, grantingTicket)) return std::nullopt;
    return "ST-" + randomToken();
}

// The id is "VD2026" plus 100000 plus the counter; for example, counter 7 gives "VD2026100007".
std::string StandinState::createOrder(long amountFen) {
    std::lock_guard lock(mutex_);
    std::string id = "VD2026" + std::to_string(100000 + nextOrder_++);
    orders_[id] = Order{amountFen, false};
    return id;
}

// Checks run in this order: unknown order, already paid, then balance. A refused order stays
// unpaid and can be paid later, once the balance covers it.
PayResult StandinState::pay(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    auto order = orders_.find(orderId);
    if (order == orders_.end()) return PayResult::unknownOrder;
    if (order->second.paid) return PayResult::alreadyPaid;
    if (order->second.amountFen > balanceFen_) return PayResult::notEnoughBalance;
    balanceFen_ -= order->second.amountFen;
    order->second.paid = true;
    return PayResult::paid;
}

long StandinState::balanceFen() const {
    std::lock_guard lock(mutex_);
    return balanceFen_;
}

long StandinState::biboBalance() const {
    std::lock_guard lock(mutex_);
    return biboBalance_;
}

void StandinState::addTopUpOrder(const std::string& orderNo, long points) {
    std::lock_guard lock(mutex_);
    topUpOrders_[orderNo] = points;
}

// The order is erased once credited, so a repeated notify credits nothing and returns false.
bool StandinState::creditTopUpOrder(const std::string& orderNo) {
    std::lock_guard lock(mutex_);
    const auto order = topUpOrders_.find(orderNo);
    if (order == topUpOrders_.end()) return false;
    biboBalance_ += order->second;
    topUpOrders_.erase(order);
    return true;
}

// A deduct larger than the balance is refused, so the balance never goes negative. Spending
// exactly the balance leaves zero.
bool StandinState::spendBibo(long points) {
    std::lock_guard lock(mutex_);
    if (points > biboBalance_) return false;
    biboBalance_ -= points;
    return true;
}

// A card number seen before is refused. Otherwise its points are added to the 栗栗币 balance.
bool StandinState::spendCard(const std::string& cardNo, long points) {
    std::lock_guard lock(mutex_);
    if (!spentCards_.insert(cardNo).second) return false;
    biboBalance_ += points;
    return true;
}

bool StandinState::autoRecall() const {
    std::lock_guard lock(mutex_);
    return autoRecall_;
}

void StandinState::setAutoRecall(bool on) {
    std::lock_guard lock(mutex_);
    autoRecall_ = on;
}

void StandinState::addFeedback(std::string text) {
    std::lock_guard lock(mutex_);
    feedback_.push_back(std::move(text));
}

// Returns a copy, so the caller reads it without holding the lock.
std::vector<std::string> StandinState::feedback() const {
    std::lock_guard lock(mutex_);
    return feedback_;
}

}  // namespace standins
