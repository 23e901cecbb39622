/*
 * Sends a typed request and reads the "list" of a successful reply into the table that
 * resultDataTable supplies, which subclasses may override to return their own table type.
 */
#include "common/net/DataTableHttpClientBase.h"

#include <variant>

std::shared_ptr<DataTable> DataTableHttpClientBase::resultDataTable() { return std::make_shared<DataTable>(); }

void DataTableHttpClientBase::nocacheRequestWithURLResult(const std::optional<std::string>& url, int type,
                                                          Result result, Failure fail) {
    // The reader is built before fail is moved into sendRequest, so it keeps its own copy. It
    // captures this, so the client must outlive the reply.
    auto reader = [this, result, fail](net::HttpRequest& request) {
        auto outcome = readEnvelope(request);
        if (auto* error = std::get_if<core::Error>(&outcome)) {
            if (fail) fail(*error);
            return;
        }
        core::Value& reply = std::get<core::Value>(outcome);
        std::shared_ptr<DataTable> table = resultDataTable();
        const core::Value* list = core::member(reply, "list");
        // A reply without "list" parses a default value, which is no dictionary, so it fails too;
        // so does a null table from an override.
        if (!table || !table->parseData(list != nullptr ? *list : core::Value())) {
            if (fail) fail(requestError(kErrorTableUnreadable, std::move(reply)));
            return;
        }
        if (result) result(table);
    };
    sendRequest(url, type, std::move(reader), std::move(fail));
}
