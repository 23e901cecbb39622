#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/Sandbox.h"
#include "services/catalogue/DownloadInfo.h"
#include "tests/support/LoopbackServer.h"

namespace downloadtest {

// `size` bytes that differ from one offset to the next, so a part put in the wrong place shows.
inline std::string packageBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) % 256);
    return bytes;
}

// Serves `whole` as a package file: the rest of it (206) for a range request, all of it (200)
// otherwise, shaped further by `shape` (held or dropped part-way).
inline testsupport::LoopbackServer::Script packageScript(std::string whole,
                                                         testsupport::ScriptedReply shape = {}) {
    return [whole = std::move(whole), shape](const testsupport::ReceivedRequest& request) {
        testsupport::ScriptedReply reply = shape;
        reply.contentType = "application/octet-stream";
        const auto range = request.header("Range");
        if (range && range->starts_with("bytes=")) {
            const std::size_t from = std::stoul(range->substr(6));
            if (from >= whole.size()) return reply.withStatus(416).withBody("");
            reply.withStatus(206).withBody(whole.substr(from));
            return reply.withHeader("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                         std::to_string(whole.size() - 1) + "/" +
                                                         std::to_string(whole.size()));
        }
        return reply.withStatus(200).withBody(whole);
    };
}

// A catalogue app "com.example.<name>", id 12345, version 1.0, at `url`, placed where the catalogue
// places it.
inline DownloadInfo packageInfo(const std::string& name, const std::string& url) {
    DownloadInfo info;
    info.itemDownloadUrl = url;
    info.itemId = "12345";
    info.itemBundleIdentifier = "com.example." + name;
    info.itemName = name;
    info.itemVersionName = "1.0";
    info.itemVersionCode = 7;
    const std::string folder = "IPA/com.example." + name + "_12345_1.0/com.example." + name;
    info.itemRelativeDownloadDestPath = folder + ".ipa";
    info.itemRelativeDownloadTempPath = folder + ".tmp";
    return info;
}

inline std::filesystem::path documentsPath(const std::string& relative) {
    return core::Sandbox::documents() / relative;
}

inline std::string fileText(const std::filesystem::path& path) {
    const auto bytes = core::Sandbox::read(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

}  // namespace downloadtest
