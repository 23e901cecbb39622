// A 50 MB package downloaded through the download manager (task, network thread, partial file,
// move into place, progress hand-back to the main loop, the task store's writes) next to the same
// file fetched by one libcurl easy handle writing it to a file and moving that into place, as the
// curl tool does, both from one loopback server that streams the file from memory. The goal: ours
// at least 0.9 of curl's throughput, a ratio of at most about 1.11.
// The server runs on a core of its own and the program on another, so that our network thread and
// curl's caller read on the same core: our thread's wake-ups, the main loop's and the task store's
// work then share the reader's core, as the baseline's reading shares it with nothing.
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/support/PairInTurns.h"
#include "bench/support/SeparateCores.h"
#include "bench/support/TemporaryFolder.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "services/catalogue/AppDownloadManager.h"

namespace {

constexpr std::size_t kFileSize = 50 * 1024 * 1024;
constexpr std::size_t kChunk = 256 * 1024;
// What our side reads from the connection at a time for a download to a file (HttpRequest).
constexpr long kReceiveBufferBytes = 256 * 1024;

// A sandbox of the benchmark's own, set before anything asks for the sandbox.
const bool kSandbox = benchsupport::useTemporarySandbox("vorndal-bench-download");
// Before any thread starts: every thread of the program is started after this, on its core.
const bool kPlaced = (benchsupport::keepProgramOnItsCore(), true);

class PackageServer {
public:
    PackageServer() : file_(kFileSize, '\0') {
        for (std::size_t i = 0; i < file_.size(); ++i) file_[i] = static_cast<char>(i * 131 % 256);
        server_.Get("/package.ipa", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(file_.size(), "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         return sink.write(file_.data() + offset, std::min(length, kChunk));
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound means listening: a request made before the thread runs waits in the backlog.
        thread_ = std::thread([this] {
            // The server's workers are started as it listens, and stay on its core with it.
            benchsupport::keepServerOnItsCore();
            server_.listen_after_bind();
        });
    }
    ~PackageServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/package.ipa"; }

private:
    std::string file_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

PackageServer& server() {
    static PackageServer instance;
    return instance;
}

bool hasWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::file_size(path, ec) == kFileSize && !ec;
}

DownloadInfo packageInfo() {
    DownloadInfo info;
    info.itemDownloadUrl = server().url();
    info.itemId = "1";
    info.itemBundleIdentifier = "com.example.bench";
    info.itemVersionName = "1.0";
    info.itemRelativeDownloadDestPath = "IPA/com.example.bench_1_1.0/com.example.bench.ipa";
    info.itemRelativeDownloadTempPath = "IPA/com.example.bench_1_1.0/com.example.bench.tmp";
    return info;
}

// Downloads the package through the download manager: the reason when it failed, null when it did not.
const char* downloadThroughManager(const DownloadInfo& info) {
    auto& manager = AppDownloadManager::sharedInstance();
    const auto item = manager.CreateDownloadTask(info, false);
    if (!item) return "no task";
    manager.startDownload();
    core::RunLoop::main().runUntil([&] { return item->downloadState() >= kDownloadPaused; }, 60.0);
    if (item->downloadState() != kDownloadFinished || !hasWholeFile(item->destinationPath())) {
        return "the download did not finish";
    }
    return nullptr;
}

void removeDownloaded(const DownloadInfo& info) {
    AppDownloadManager::sharedInstance().removeDownloadedItem(*info.itemDownloadUrl);
}

void downloadOurs(benchmark::State& state) {
    const DownloadInfo info = packageInfo();
    // The process's first download also opens the task store and starts the network thread: it runs
    // once, before the first turn and untimed. Had it failed, the turn's first download says why.
    [[maybe_unused]] static const bool warmedUp = (downloadThroughManager(info), removeDownloaded(info), true);
    for (auto _ : state) {
        if (const char* failure = downloadThroughManager(info)) {
            state.SkipWithError(failure);
            break;
        }
        state.PauseTiming();
        removeDownloaded(info);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// Downloads the package with `curl` into `partial` and moves it to `destination`, as the curl tool
// does: the reason when it failed, null when it did not.
const char* downloadWithCurl(CURL* curl, const std::filesystem::path& partial, const std::filesystem::path& destination) {
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return "the download file could not be opened";
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    long status = 0;
    const bool fetched = curl_easy_perform(curl) == CURLE_OK &&
                         curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    std::filesystem::rename(partial, destination, ec);
    if (!fetched || !closed || ec || !hasWholeFile(destination)) return "the download did not finish";
    return nullptr;
}

void removeFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void downloadBaseline(benchmark::State& state) {
    const auto folder = core::Sandbox::documents() / "curl";
    std::filesystem::create_directories(folder);
    const auto partial = folder / "package.tmp";
    const auto destination = folder / "package.ipa";
    CURL* curl = curl_easy_init();
    const std::string url = server().url();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    // The same reads as our side's downloads: one option a libcurl user would set for a large file.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // Once, before the first turn and untimed, as on our side.
    [[maybe_unused]] static const bool warmedUp = (downloadWithCurl(curl, partial, destination), removeFile(destination), true);
    for (auto _ : state) {
        if (const char* failure = downloadWithCurl(curl, partial, destination)) {
            state.SkipWithError(failure);
            break;
        }
        state.PauseTiming();
        removeFile(destination);
        state.ResumeTiming();
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

const bool registered = benchsupport::registerPairInTurns("Download50MB", downloadOurs, downloadBaseline, {13, 3},
                                                          [](benchmark::internal::Benchmark* b) {
                                                              b->Unit(benchmark::kMillisecond);
                                                          });

}  // namespace
