// The message store next to raw SQLite doing the same work on the same table: statements prepared
// once, the same journal mode (SQLite's default), the same page cache (the store's 32 MiB) and the
// same records handed back.
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/support/PairInTurns.h"
#include "bench/support/TemporaryFolder.h"
#include "platform/core/Sandbox.h"
#include "services/messages/MessageModel.h"

namespace {

// Saves per timed iteration. Each iteration starts from an empty table.
constexpr int kSaved = 1000;

// A sandbox of the benchmark's own, set before anything asks for the sandbox.
const bool kSandbox = benchsupport::useTemporarySandbox("vorndal-bench-messages");

// The same table and index as the store's.
constexpr std::array<const char*, 2> kSchema = {
    "CREATE TABLE IF NOT EXISTS messages (key INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, message TEXT, "
    "date TEXT NOT NULL, isRead TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS messages_by_read_and_date ON messages (isRead, date)",
};

// Raw SQLite on its own file in the benchmark's sandbox. It has the store's schema and two
// statements that are prepared once and reset after each use.
class RawStore {
public:
    RawStore() {
        sqlite3_open((core::Sandbox::documents() / "raw.sqlite").c_str(), &db_);
        for (const char* sql : kSchema) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        // A negative cache_size counts KiB, so -32768 means 32,768 KiB, which is the store's 32
        // MiB.
        sqlite3_exec(db_, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO messages (title, message, date, isRead) VALUES (?, ?, ?, ?)", -1,
                           &insert_, nullptr);
        // Rows with the same date are ordered by key, so the order is fully determined.
        sqlite3_prepare_v2(db_,
                           "SELECT key, title, message, date, isRead FROM messages WHERE isRead = '0' "
                           "ORDER BY date DESC, key DESC",
                           -1, &unread_, nullptr);
    }
    // Statements are finalised before the database is closed, since SQLite will not close a
    // connection that still has unfinalised statements.
    ~RawStore() {
        sqlite3_finalize(insert_);
        sqlite3_finalize(unread_);
        sqlite3_close(db_);
    }

    // A message received now, as the push callback stores it.
    bool save(const std::string& title, const std::string& message) {
        // The text "YYYY-MM-DD HH:MM:SS" is 19 characters plus the terminator. If strftime does
        // not fit, it returns 0 and the date becomes empty.
        std::array<char, 32> date{};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::size_t length = std::strftime(date.data(), date.size(), "%Y-%m-%d %H:%M:%S", &local);
        // "0" marks the message unread, which is the value the unread query selects.
        return insert(title, message, std::string(date.data(), length), "0");
    }

    bool insert(const std::string& title, const std::string& message, const std::string& date,
                const std::string& isRead) {
        int index = 0;
        // Binds parameters 1 to 4 in the INSERT's column order. SQLITE_TRANSIENT makes SQLite copy
        // each text, since the strings do not outlive the call.
        for (const std::string* text : {&title, &message, &date, &isRead}) {
            sqlite3_bind_text(insert_, ++index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        }
        const bool done = sqlite3_step(insert_) == SQLITE_DONE;
        // Reset lets the next call reuse the prepared statement. Each call rebinds all four
        // values.
        sqlite3_reset(insert_);
        return done;
    }

    std::vector<MessageRecord> unread() {
        // Maps result columns 1 to 4 to the record's keys. Column 0, the row key, is turned into
        // text separately.
        static constexpr std::array<const char*, 4> kKeys = {"title", "message", "date", "isRead"};
        std::vector<MessageRecord> records;
        while (sqlite3_step(unread_) == SQLITE_ROW) {
            MessageRecord& record = records.emplace_back();
            record.key = std::to_string(sqlite3_column_int64(unread_, 0));
            for (int i = 0; i < 4; ++i) {
                // A NULL column gives null and its key is left out of the record. The blob is read
                // before its byte count, as SQLite requires for the count to match.
                const auto* text = static_cast<const char*>(sqlite3_column_blob(unread_, i + 1));
                if (text == nullptr) continue;
                record.info[kKeys[i]] = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(unread_, i + 1)));
            }
        }
        // Without the reset, the next call would continue from the finished statement instead of
        // running the query again.
        sqlite3_reset(unread_);
        return records;
    }

    // Results and errors are not reported.
    void execute(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* unread_ = nullptr;
};

// Opened on the first call, which comes from a benchmark, after kSandbox has chosen the sandbox.
RawStore& rawStore() {
    static RawStore store;
    return store;
}

std::string titleOf(int i) { return "话费提醒 " + std::to_string(i); }
const std::string kText = "您本月的套餐余量已不足百分之十，请及时充值或订购流量包，以免影响使用。";

// Both sides stop at the first message that is not stored: a side that failed fast would look fast.
void saveOurs(benchmark::State& state) {
    auto& model = MessageModel::sharedInstance();
    for (auto _ : state) {
        for (int i = 0; i < kSaved; ++i) {
            core::Value payload = {{"title", titleOf(i)}, {"message", kText}};
            if (model.saveNanoObject(payload)) {
                state.SkipWithError("a save failed");
                break;
            }
        }
        // The clearing is left out of the timing, yet it gives each iteration an empty table.
        state.PauseTiming();
        model.clearAllMessage(nullptr);
        state.ResumeTiming();
    }
}

void saveBaseline(benchmark::State& state) {
    // The same raw store is shared with fillBoth, so its table is emptied after each iteration.
    auto& raw = rawStore();
    for (auto _ : state) {
        for (int i = 0; i < kSaved; ++i) {
            if (!raw.save(titleOf(i), kText)) {
                state.SkipWithError("an insert failed");
                break;
            }
        }
        state.PauseTiming();
        raw.execute("DELETE FROM messages");
        state.ResumeTiming();
    }
}

// The number of stored messages is the benchmark's argument.
int storedCount(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// Fills both stores with the same `count` messages, one in two unread, in one transaction each.
bool fillBoth(int count) {
    // Both unread sides call this, so each starts from identical tables whichever side runs first.
    auto& raw = rawStore();
    auto* ours = MessageModel::sharedInstance().defaultNanoStore();
    if (ours == nullptr) return false;
    // Empties both stores first, so a run with another count never adds to the rows of an earlier
    // run.
    raw.execute("DELETE FROM messages");
    MessageModel::sharedInstance().clearAllMessage(nullptr);
    // Each store fills inside a single transaction, so the rows are not each committed one by one.
    raw.execute("BEGIN");
    ours->execute("BEGIN");
    bool filled = true;
    for (int i = 0; i < count; ++i) {
        char date[32];
        // For example, i = 13 gives "2026-02-14 13:13:00". Dates repeat across rows.
        std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:%02d:00", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
        // Even rows are unread, so an even count leaves count / 2 unread; 10,000 gives 5,000.
        const std::string isRead = i % 2 == 0 ? "0" : "1";
        const std::array<storage::SqlValue, 4> row = {titleOf(i), kText, std::string(date), isRead};
        // Once a row fails, filled stays false. Because it is last in the chain, it never stops a
        // later row's inserts.
        filled = !ours->execute("INSERT INTO messages (title, message, date, isRead) VALUES (?, ?, ?, ?)", row) &&
                 raw.insert(titleOf(i), kText, date, isRead) && filled;
    }
    ours->execute("COMMIT");
    raw.execute("COMMIT");
    return filled;
}

void unreadOurs(benchmark::State& state) {
    const int count = storedCount(state);
    if (!fillBoth(count)) state.SkipWithError("the stores could not be filled");
    auto& model = MessageModel::sharedInstance();
    for (auto _ : state) {
        auto records = model.getAllUnReadMessage();
        // Checks the result against the rows fillBoth marked unread, so a side that returns too
        // few rows cannot look fast.
        if (records.size() != static_cast<std::size_t>(count / 2)) state.SkipWithError("wrong number of unread messages");
        benchmark::DoNotOptimize(records);
    }
}

void unreadBaseline(benchmark::State& state) {
    const int count = storedCount(state);
    if (!fillBoth(count)) state.SkipWithError("the stores could not be filled");
    auto& raw = rawStore();
    for (auto _ : state) {
        auto records = raw.unread();
        if (records.size() != static_cast<std::size_t>(count / 2)) state.SkipWithError("wrong number of unread messages");
        benchmark::DoNotOptimize(records);
    }
}

// Two iterations per turn, each iteration being 1,000 saves.
const bool kSaves = benchsupport::registerPairInTurns("MessageSave1000CommitEach", saveOurs, saveBaseline, {3, 2},
                                                      [](benchmark::internal::Benchmark* b) {
                                                          b->Unit(benchmark::kMillisecond);
                                                      });
const bool kUnread = [] {
    // Two table sizes, with fewer iterations for the larger one. Each registration gets its count
    // as the benchmark's argument.
    for (const auto [count, iterations] : {std::pair{10000, 50}, std::pair{100000, 8}}) {
        benchsupport::registerPairInTurns("MessageUnread", unreadOurs, unreadBaseline, {3, iterations},
                                          [count](benchmark::internal::Benchmark* b) {
                                              b->Arg(count)->Unit(benchmark::kMillisecond);
                                          });
    }
    return true;
}();

}  // namespace
