// A stand-in for the app in the download restart test: downloads one package through the download
// manager, says "ready" on its standard output once the partial file and its stored record hold at
// least the given number of bytes, then keeps downloading until it is killed.
//
// Usage: test_services_catalogue_download_child <url> <name> <bytes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "services/catalogue/AppDownloadManager.h"
#include "services/catalogue/DownloadTaskManager.h"
#include "tests/services/catalogue/DownloadFixtures.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string url = argv[1];
    const double enough = std::strtod(argv[3], nullptr);
    auto& manager = AppDownloadManager::sharedInstance();
    const auto item = manager.CreateDownloadTask(downloadtest::packageInfo(argv[2], url), false);
    if (!item) return 3;
    bool told = false;
    // The progress tick comes after the data and writes the record: once it has seen enough bytes,
    // a read of the store (which waits for the writes before it) finds them stored.
    const auto observation = core::NotificationCenter::defaultCenter().addObserver(
        kDownloadManagerNotification, nullptr, [&](const core::Notification&) {
            if (told || item->currentSize() < enough || !DownloadTaskManager::sharedInstance().isExistDownloadTask(url)) {
                return;
            }
            told = true;
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        });
    manager.startDownload();
    core::RunLoop::main().run();
    return 0;
}
