#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/catalogue/DownloadAppInfo.h"

// One stored download task, as the download task store keeps it. The URL is enciphered and the
// paths are relative to Documents.
struct DownloadItemEntity : DownloadAppInfo {
    std::optional<std::string> itemDownloadUrl;
    // Seconds since 1970 when the record was first stored.
    std::optional<double> itemDownloadCreateDate;
    std::optional<std::string> itemDownloadDestPath;
    std::optional<std::string> itemDownloadTempPath;
    std::int32_t itemDownloadState = 0;
    double itemTotalSize = 0;
};
