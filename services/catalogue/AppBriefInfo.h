#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/net/ColumnReader.h"
#include "common/net/DataRowObject.h"
#include "platform/core/Value.h"

// One app of the maker's store, read from a row of the store platform's tables ("nAppId",
// "cPackage", ...) or from a dictionary with the same keys. Texts are taken only when the server sent
// text; numbers take a number or numeric text and read anything else as 0.
//
// The local paths of an app's files are relative to Documents and built from the package name, id and
// version the server sent, so each of those must be a plain name: present, not empty, not "." or "..",
// without "/", "\" or control characters. A record that fails this has no local paths, which keeps
// every file of the catalogue inside Documents/IPA.
class AppBriefInfo : public DataRowObject {
public:
    std::optional<std::string> itemId;
    std::optional<std::string> itemBundleIdentifier;
    std::optional<std::string> itemName;
    std::optional<std::string> itemIconUrl;
    std::optional<std::string> itemDownloadUrl;
    std::optional<std::string> itemVersionName;
    std::int32_t itemVersionCode = 0;
    std::int32_t itemFlowFlag = 0;
    // Listed apps have 1 or more.
    std::int32_t itemSaleStatus = 0;
    std::optional<std::string> itemMd5String;
    std::optional<std::string> itemDesc;
    // Bytes.
    double itemTotalSize = 0;

    // The folder all packages live in, relative to Documents.
    static constexpr const char* kPackagesFolder = "IPA";

    // Fills every field from the row when `row` is one of the table's rows; false, changing nothing,
    // otherwise.
    bool parseDataTable(const DataTable& table, std::int32_t row) override;
    // Fills every field from a dictionary; false, changing nothing, for anything else.
    bool parseData(const core::Value& data) override;

    // "IPA/<package>_<id>_<version>/<package>.ipa" with `file`, else the folder "IPA/<package>_<id>_<version>";
    // nothing when the names are not plain (see above).
    std::optional<std::string> getLocalPath(bool file) const;
    // The same with the partial download "<package>.tmp".
    std::optional<std::string> getLocalTempPath(bool file) const;
    // No property list is kept for an app.
    std::optional<std::string> getPlistPath(bool file) const;

    // Where an id's files lie on the store's file space: "/a/b/c/id/" with a = id / 10^9,
    // b = (id mod 10^9) / 10^6 and c = (id mod 10^6) / 10^3; 12345 gives "/0/0/12/12345/".
    static std::string getPath(std::int64_t appId);
    // The store platform's detail file of this app: host + "/appSpace/" + id path + id + "/detail.json".
    std::string getDetailInfoPath() const;

private:
    void read(const ColumnReader& column);
    // "<package>_<id>_<version>" under IPA, or nothing when a name is not plain.
    std::optional<std::string> folder() const;
    std::optional<std::string> fileInFolder(std::string_view extension, bool file) const;
};
