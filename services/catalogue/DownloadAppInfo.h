#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a download task knows of its app, copied from the catalogue: texts and numbers as the
// catalogue gave them, each absent when it gave none.
struct DownloadAppInfo {
    std::optional<std::string> itemId;
    std::optional<std::string> itemBundleIdentifier;
    std::optional<std::string> itemName;
    std::optional<std::string> itemIconUrl;
    std::optional<std::string> itemVersionName;
    std::optional<std::int64_t> itemVersionCode;
    std::optional<std::int64_t> itemFlowFlag;
    std::optional<std::int64_t> itemSaleStatus;
    std::optional<std::string> itemDesc;
    // The catalogue's MD5 of the package file ("cMd5"), hex digits; a finished file must match it.
    std::optional<std::string> itemMd5String;
};
