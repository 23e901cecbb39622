/*
 * Reads an app record from a table row or a dictionary through one column reader. From the fields
 * read, it builds the app's local package paths and its paths on the store's file space. Local
 * paths exist only when the package name, id and version all pass isPlainName, so each one is a
 * harmless piece of a single folder name.
 */
#include "services/catalogue/AppBriefInfo.h"

#include <algorithm>

#include "common/net/DataParseUtil.h"
#include "platform/net/Url.h"
#include "services/catalogue/StorePlatformHost.h"

namespace {

// A name from the server that may stand as (part of) one path component.
bool isPlainName(const std::optional<std::string>& name) {
    if (!name || name->empty() || *name == "." || *name == "..") return false;
    // The byte is read as unsigned, so UTF-8 bytes from 0x80 up are not taken as negative and
    // refused as control characters.
    return std::none_of(name->begin(), name->end(),
                        [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}

}  // namespace

bool AppBriefInfo::parseDataTable(const DataTable& table, std::int32_t row) {
    if (!ColumnReader::isRowOf(table, row)) return false;
    read(ColumnReader::ofRow(table, row));
    return true;
}

bool AppBriefInfo::parseData(const core::Value& data) {
    if (!data.is_object()) return false;
    read(ColumnReader::ofDictionary(data));
    return true;
}

// Every field is assigned, so a reused record keeps nothing from its previous reading.
void AppBriefInfo::read(const ColumnReader& column) {
    itemId = DataParseUtil::getDataAsString(column("nAppId"));
    itemBundleIdentifier = DataParseUtil::getDataAsString(column("cPackage"));
    itemName = DataParseUtil::getDataAsString(column("sAppName"));
    itemIconUrl = DataParseUtil::getDataAsString(column("cIcon"));
    itemDownloadUrl = DataParseUtil::getDataAsString(column("cDownloadUrl"));
    itemVersionName = DataParseUtil::getDataAsString(column("cVersionName"));
    itemVersionCode = DataParseUtil::getDataAsInt(column("iVersionCode"));
    itemFlowFlag = DataParseUtil::getDataAsInt(column("iFlowFree"));
    itemSaleStatus = DataParseUtil::getDataAsInt(column("cStatus"));
    itemMd5String = DataParseUtil::getDataAsString(column("cMd5"));
    itemDesc = DataParseUtil::getDataAsString(column("sAppDesc"));
    itemTotalSize = DataParseUtil::getDataAsDouble(column("iSize"));
}

std::optional<std::string> AppBriefInfo::folder() const {
    if (!isPlainName(itemBundleIdentifier) || !isPlainName(itemId) || !isPlainName(itemVersionName))
        return std::nullopt;
    // Example: package "com.x.app", id "12345" and version "1.0" give "IPA/com.x.app_12345_1.0".
    return std::string(kPackagesFolder) + "/" + *itemBundleIdentifier + "_" + *itemId + "_" + *itemVersionName;
}

std::optional<std::string> AppBriefInfo::fileInFolder(std::string_view extension, bool file) const {
    auto path = folder();
    // The file name is appended only when there is a folder and `file` is set, giving
    // ".../com.x.app.ipa" for ".ipa"; the package is known to be plain here because folder()
    // checked it.
    if (path && file) *path += "/" + *itemBundleIdentifier + std::string(extension);
    return path;
}

std::optional<std::string> AppBriefInfo::getLocalPath(bool file) const { return fileInFolder(".ipa", file); }

std::optional<std::string> AppBriefInfo::getLocalTempPath(bool file) const { return fileInFolder(".tmp", file); }

std::optional<std::string> AppBriefInfo::getPlistPath(bool) const { return std::nullopt; }

std::string AppBriefInfo::getPath(std::int64_t appId) {
    constexpr std::int64_t kBillion = 1'000'000'000;
    constexpr std::int64_t kMillion = 1'000'000;
    constexpr std::int64_t kThousand = 1'000;
    // Trace: 1234567890 gives 1, 234 and 567, so "/1/234/567/1234567890/"; C++ division truncates
    // toward zero, so a negative id such as -5 gives "/0/0/0/-5/".
    return "/" + std::to_string(appId / kBillion) + "/" + std::to_string(appId % kBillion / kMillion) + "/" +
           std::to_string(appId % kMillion / kThousand) + "/" + std::to_string(appId) + "/";
}

std::string AppBriefInfo::getDetailInfoPath() const {
    // The id is used twice: as a number for the bucket path and as escaped text for the last
    // segment.
    const std::string id = itemId.value_or("");
    // The id path brings its own leading "/", hence the two slashes after "appSpace". The id text
    // goes in as one escaped segment, so a server's text can't move the request elsewhere.
    return StorePlatformHost::baseURL() + "/appSpace/" + getPath(core::longLongFromText(id)) +
           net::percentEscape(id, net::Escaping::unreserved) + "/detail.json";
}
