/*
 * Checks that a DataTableHttpClientBase subclass fetches JSON from the loopback server, reads the
 * table under the envelope's "list" into the DataTable subclass that its resultDataTable()
 * override makes, and otherwise fails with an error in the "quoll_2000" domain. fetch() starts one
 * no-cache GET, releases the test's hold on the request at once, and runs the loop until a
 * callback arrives and then until idle, so a second callback would also be counted.
 */
#include "common/net/DataTableHttpClientBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/RunLoop.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// A table of its own kind, as a request may answer from resultDataTable.
class AppTable : public DataTable {};

class AppListRequest : public DataTableHttpClientBase {
public:
    using DataTableHttpClientBase::DataTableHttpClientBase;
    // The base class builds its result through this override, which lets the first test check the
    // table's dynamic type.
    std::shared_ptr<DataTable> resultDataTable() override { return std::make_shared<AppTable>(); }
};

struct Outcome {
    // Both callbacks add to calls, so a test can check that exactly one of them fired once.
    int calls = 0;
    std::shared_ptr<DataTable> table;
    std::optional<core::Error> error;
};

Outcome fetch(const std::string& url) {
    Outcome outcome;
    auto request = HttpClientBase::create<AppListRequest>();
    request->nocacheRequestWithURLResult(
        url, HttpClientBase::kTypeGet,
        [&](const std::shared_ptr<DataTable>& table) {
            ++outcome.calls;
            outcome.table = table;
        },
        [&](const std::optional<core::Error>& error) {
            ++outcome.calls;
            outcome.error = error;
        });
    // The test's reference is dropped before the loop runs, so the request must keep itself alive
    // until it answers.
    request.reset();
    core::RunLoop::main().runUntil([&] { return outcome.calls > 0; }, 10.0);
    core::RunLoop::main().runUntilIdle();
    return outcome;
}

// Builds a JSON reply with status 200 unless another status is given.
ScriptedReply json(std::string body, int status = 200) {
    return ScriptedReply{}.withStatus(status).withBody(std::move(body)).withContentType("application/json");
}

}  // namespace

TEST(DataTableHttpClientBase, ReadsTheTableUnderListIntoTheRequestsOwnKind) {
    LoopbackServer server;
    server.route("GET", "/apps", json(R"({"code":0,"list":{"page":{"iTotalRowCount":"2"},
        "header":["id","name"],"data":[[1,"mail"],[2,"maps"]]}})"));
    const auto outcome = fetch(server.url("/apps"));
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.table);
    EXPECT_TRUE(std::dynamic_pointer_cast<AppTable>(outcome.table));
    EXPECT_EQ(outcome.table->count(), 2u);
    // iTotalRowCount arrives as the text "2" and still reads as the number 2.
    EXPECT_EQ(outcome.table->pageInfo()->totalCount, 2);
    EXPECT_EQ(outcome.table->GetDataByColumnName("name", 1), core::Value("maps"));
}

// Envelope code 0 with a list lacking "header", or with no list at all, gives 1007 and keeps the
// envelope's code 0 in userInfo. Code 12 passes through as 12, a top-level array gives 1003, and
// HTTP 410 gives 410. Each case gets exactly one callback and no table.
TEST(DataTableHttpClientBase, FailsWithTheEnvelopesErrorsAnd1007ForAnUnreadableTable) {
    LoopbackServer server;
    server.route("GET", "/noHeader", json(R"({"code":0,"list":{"data":[]}})"));
    server.route("GET", "/noList", json(R"({"code":0})"));
    server.route("GET", "/refused", json(R"({"code":12})"));
    server.route("GET", "/list", json(R"([])"));
    server.route("GET", "/gone", json("", 410));
    struct Case {
        std::string path;
        int code;
    } cases[] = {{"/noHeader", 1007}, {"/noList", 1007}, {"/refused", 12}, {"/list", 1003}, {"/gone", 410}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto outcome = fetch(server.url(c.path));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.table);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, "quoll_2000");
        EXPECT_EQ(outcome.error->code, c.code);
        if (c.code == 1007) {
            EXPECT_EQ(outcome.error->userInfo["code"], 0);
        }
    }
}
