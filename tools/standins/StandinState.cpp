#include "tools/standins/StandinState.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"

namespace standins {

bool StandinState::isDemoAccount(const std::string& account, const std::string& passwordDigest) const {
    return account == subscriber_.account && passwordDigest == crypto::Md5::hex(subscriber_.password);
}

std::string StandinState::randomToken() {
    static thread_local std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    return crypto::Hex::lower(bytes);
}

std::string StandinState::openPassportSession() {
    std::string session = randomToken();
    std::lock_guard lock(mutex_);
    passportSessions_.insert(session);
    return session;
}

bool StandinState::isPassportSession(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    return passportSessions_.contains(sessionId);
}

std::string StandinState::openOperatorSession() {
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    operatorSessions_.insert(token);
    return token;
}

bool StandinState::isOperatorSession(const std::string& token) const {
    std::lock_guard lock(mutex_);
    return operatorSessions_.contains(token);
}

std::string StandinState::grantTicket() {
    std::string ticket = "TGT-" + randomToken();
    std::lock_guard lock(mutex_);
    grantingTickets_.insert(ticket);
    return ticket;
}

std::optional<std::string> StandinState::serviceTicket(const std::string& grantingTicket) {
    {
        std::lock_guard lock(mutex_);
        if (!grantingTickets_.contains(grantingTicket)) return std::nullopt;
    }
    return "ST-" + randomToken();
}

std::string StandinState::createOrder(long amountFen) {
    std::lock_guard lock(mutex_);
    std::string id = "VD2026" + std::to_string(100000 + nextOrder_++);
    orders_[id] = Order{amountFen, false};
    return id;
}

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

std::vector<std::string> StandinState::feedback() const {
    std::lock_guard lock(mutex_);
    return feedback_;
}

}  // namespace standins
