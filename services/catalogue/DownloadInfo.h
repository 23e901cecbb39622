#pragma once

#include <optional>
#include <string>

#include "services/catalogue/DownloadAppInfo.h"

// What a caller hands the download manager to download one app.
struct DownloadInfo : DownloadAppInfo {
    // Absolute http or https URL of the package file; its text is the task's key.
    std::optional<std::string> itemDownloadUrl;
    // Where the finished and the partial file go, relative to Documents and inside its "IPA" folder
    // ("IPA/<bundle>_<id>_<version>/<bundle>.ipa" and ".tmp").
    std::optional<std::string> itemRelativeDownloadDestPath;
    std::optional<std::string> itemRelativeDownloadTempPath;
    // The catalogue's size of the package in bytes ("iSize"), when it gives one: a download writes no
    // more than this, and fails at once when its server announces more. A size that is no finite
    // count of bytes counts as none.
    std::optional<double> itemTotalSize;
};
