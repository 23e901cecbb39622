#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standins/DemoSubscriber.h"

namespace standins {

enum class PayResult { paid, unknownOrder, alreadyPaid, notEnoughBalance };

// What the stand-ins remember while they run: sessions, tickets, orders, the balance and the
// subscriber's feedback. Nothing is written to disk. Safe from the server's threads.
class StandinState {
public:
    explicit StandinState(DemoSubscriber subscriber);

    const DemoSubscriber& subscriber() const { return subscriber_; }
    // The account and the lower-case hex MD5 of the password, as the app sends them.
    bool isDemoAccount(const std::string& account, const std::string& passwordDigest) const;
    // Replace the subscriber's password (the demo one at first), given as typed or as the
    // lower-case hex MD5 that the sign-ins send; only the digest is kept.
    void setPassword(const std::string& password);
    void setPasswordDigest(std::string digest);

    // A new six-digit SMS code for the account; it replaces the account's earlier one.
    std::string issueSmsCode(const std::string& account);
    // True when the code is the account's latest one, which is then used up.
    bool useSmsCode(const std::string& account, const std::string& code);

    std::string openPassportSession();
    bool isPassportSession(const std::string& sessionId) const;

    // The operator platform's session cookie value after a sign-in.
    std::string openOperatorSession();
    bool isOperatorSession(const std::string& token) const;

    std::string grantTicket();
    // A service ticket for a granting ticket this run gave out.
    std::optional<std::string> serviceTicket(const std::string& grantingTicket);

    std::string createOrder(long amountFen);
    PayResult pay(const std::string& orderId);
    long balanceFen() const;

    // The 栗栗币 balance: the demo subscriber's and every top-up credited since the start.
    long biboBalance() const;
    // Remembers a top-up order of the SDK's pay centre worth `points` 栗栗币 until it is paid.
    void addTopUpOrder(const std::string& orderNo, long points);
    // Credits a remembered top-up order's points once; false for an order unknown or credited already.
    bool creditTopUpOrder(const std::string& orderNo);
    // Takes `points` 栗栗币 from the balance when it covers them; false, the balance unchanged, when
    // it does not. The check and the taking are one step, so purchases at once never overdraw.
    bool spendBibo(long points);
    // Spends a recharge card, paid with no order of ours, crediting its 栗栗币: once per card, as
    // the real service takes a card; false for a card spent already.
    bool spendCard(const std::string& cardNo, long points);

    bool autoRecall() const;
    void setAutoRecall(bool on);

    void addFeedback(std::string text);
    std::vector<std::string> feedback() const;

    // 32 random hex digits, for cookies and ids that are checked nowhere.
    static std::string randomToken();

private:
    // A new random token (after `prefix`) kept in `sessions`.
    std::string openSession(std::set<std::string>& sessions, std::string_view prefix = "");
    bool hasSession(const std::set<std::string>& sessions, const std::string& session) const;

    const DemoSubscriber subscriber_;
    mutable std::mutex mutex_;
    long balanceFen_ = subscriber_.balanceFen;
    std::string passwordDigest_;
    std::map<std::string, std::string> smsCodes_;
    std::set<std::string> passportSessions_;
    std::set<std::string> operatorSessions_;
    std::set<std::string> grantingTickets_;
    struct Order {
        long amountFen = 0;
        bool paid = false;
    };
    std::map<std::string, Order> orders_;
    int nextOrder_ = 1;
    long biboBalance_ = subscriber_.biboBalance;
    // Top-up orders not yet paid, with their points.
    std::map<std::string, long> topUpOrders_;
    std::set<std::string> spentCards_;
    bool autoRecall_ = false;
    std::vector<std::string> feedback_;
};

}  // namespace standins
