#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/net/DataTable.h"
#include "common/net/HttpClientBase.h"

// A typed request whose successful reply carries a paged table under "list".
class DataTableHttpClientBase : public HttpClientBase {
public:
    using HttpClientBase::HttpClientBase;

    // Receives the table the reply was read into.
    using Result = std::function<void(const std::shared_ptr<DataTable>& table)>;

    // Sent as every typed request; a reply whose "list" is no readable table fails with 1007 and
    // the whole reply as information.
    void nocacheRequestWithURLResult(const std::optional<std::string>& url, int type, Result result, Failure fail);

    // The table a reply is read into; a new empty one in the base.
    virtual std::shared_ptr<DataTable> resultDataTable();
};
