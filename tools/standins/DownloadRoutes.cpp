// App package files for the download manager, under "/store/files/": each a run of bytes that
// differ from one offset to the next, served whole (200) or, for a range request "bytes=N-", from N
// on (206, with Content-Range). "demo-pause.ipa" is large and comes slowly, so that a download of it
// can be paused and resumed in the device preview; "demo-small.ipa" comes at once; the catalogue
// lists "demo-badmd5.ipa" with a digest that is not its own.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "tools/standins/RouteContext.h"

namespace standins {
namespace {

struct PackageFile {
    const char* name;
    std::size_t size;
    // Pause after each chunk; none for a file that comes at once.
    std::chrono::milliseconds pausePerChunk;
};

constexpr std::size_t kChunk = 64 * 1024;
// 16 MB at about 2 MB a second: some 8 seconds to pause it in.
constexpr PackageFile kFiles[] = {
    {"demo-pause.ipa", 16 * 1024 * 1024, std::chrono::milliseconds(30)},
    {"demo-small.ipa", 256 * 1024, std::chrono::milliseconds(0)},
    {"demo-badmd5.ipa", 512 * 1024, std::chrono::milliseconds(0)},
};

char byteAt(std::size_t offset) { return static_cast<char>((offset * 131 + offset / 251) % 256); }

// The start of a "bytes=N-" range, or nothing for no range or another form.
std::optional<std::size_t> rangeStart(const httplib::Request& req) {
    const std::string range = req.get_header_value("Range");
    if (!range.starts_with("bytes=") || !range.ends_with("-")) return std::nullopt;
    const std::string digits = range.substr(6, range.size() - 7);
    if (digits.empty() || !std::ranges::all_of(digits, [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return std::stoull(digits);
}

void serve(const PackageFile& file, const httplib::Request& req, httplib::Response& res) {
    // The range is answered here; the server must not cut the body again.
    const auto start = rangeStart(req);
    const_cast<httplib::Request&>(req).ranges.clear();
    std::size_t from = 0;
    if (start) {
        if (*start >= file.size) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(file.size));
            return;
        }
        from = *start;
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(file.size - 1) + "/" +
                                            std::to_string(file.size));
    }
    res.set_content_provider(file.size - from, "application/octet-stream",
                             [file, from](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::string chunk(std::min(length, kChunk), '\0');
                                 for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = byteAt(from + offset + i);
                                 if (file.pausePerChunk.count() > 0) std::this_thread::sleep_for(file.pausePerChunk);
                                 return sink.write(chunk.data(), chunk.size());
                             });
}

}  // namespace

void addDownloadRoutes(httplib::Server& server, const RouteContext&) {
    for (const PackageFile& file : kFiles) {
        server.Get(std::string("/store/files/") + file.name,
                   [file](const httplib::Request& req, httplib::Response& res) { serve(file, req, res); });
    }
}

}  // namespace standins
