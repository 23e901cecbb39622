/*
 * Checks that a download cut short by killing the downloading process resumes from its partial
 * file in a later process. A loopback server serves a 400000-byte package but pauses after 150000
 * bytes. A spawned child downloads until it prints "ready" and is then killed with SIGKILL. The
 * test checks the temporary file and the pause queue of a manager created only afterwards.
 * Resuming must send a Range header that starts at the kept byte count, and it must end with the
 * whole package.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/core/RunLoop.h"
#include "services/catalogue/AppDownloadManager.h"
#include "tests/services/catalogue/DownloadFixtures.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LoopbackServer.h"

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

using downloadtest::fileText;
using downloadtest::packageBytes;
using downloadtest::packageScript;

namespace {

// The app's process, downloading `url` until it is killed. Shares this process's sandbox.
class DownloadingProcess {
public:
    // Spawns DOWNLOAD_CHILD_PROGRAM with url, name and byte count as arguments, with its stdout
    // sent into a pipe whose read end the parent keeps. If pipe() fails, pid_ and output_ stay -1,
    // so waitUntilReady returns false and the destructor does nothing.
    DownloadingProcess(const std::string& url, const std::string& name, std::size_t bytes) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child gets only the write end, as its stdout; its copy of the read end is closed.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string count = std::to_string(bytes);
        std::string program = DOWNLOAD_CHILD_PROGRAM;
        char* argv[] = {program.data(), const_cast<char*>(url.c_str()), const_cast<char*>(name.c_str()),
                        const_cast<char*>(count.c_str()), nullptr};
        // On spawn failure pid_ is set to -1, which makes waitUntilReady fail before polling and
        // kill() do nothing.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent's write end was just closed, so once the child's stdout closes, read sees end
        // of file instead of blocking.
        output_ = fds[0];
    }
    // Kills and reaps the child before closing the pipe, so no spawned downloader outlives this
    // object.
    ~DownloadingProcess() {
        kill();
        if (output_ >= 0) ::close(output_);
    }

    // Waits (at most 30 s) for the process to say it has stored enough of the download.
    bool waitUntilReady() {
        pollfd watch{output_, POLLIN, 0};
        // The pid check comes first, so a process that never started fails without polling;
        // otherwise poll waits 30000 ms for output.
        if (pid_ <= 0 || ::poll(&watch, 1, 30000) != 1) return false;
        char line[16] = {};
        // Reads at most 15 bytes, so the zeroed last byte stays as terminator; a read of 0 (child
        // gone) or -1 fails, and the text must begin with "ready".
        return ::read(output_, line, sizeof line - 1) > 0 && std::string(line).starts_with("ready");
    }

    // Ends the process at once, as the system ends an app: nothing of it runs any more.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Cleared only after waitpid has reaped the child, so later calls, such as the
        // destructor's, do nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace

// The restarted app is a process whose manager is restored from the store on first use.
TEST(DownloadRestartTest, ADownloadKilledMidTransferResumesFromItsPartialFileAfterARestart) {
    // In a fresh process the shared manager is first used only after the child is killed, so it
    // starts from what the child left in the shared sandbox.
    testsupport::inFreshProcess([] {
        testsupport::LoopbackServer server;
        const std::string whole = packageBytes(400000);
        // The reply stops after 150000 of 400000 bytes, and the child reports ready at 100000, so
        // it is killed with the transfer unfinished.
        server.route("GET", "/killed.ipa", packageScript(whole, testsupport::ScriptedReply().pausingAfter(150000)));
        const std::string url = server.url("/killed.ipa");

        DownloadingProcess app(url, "killed", 100000);
        ASSERT_TRUE(app.waitUntilReady());
        app.kill();
        server.release();
        const auto info = downloadtest::packageInfo("killed", url);
        const auto partial = downloadtest::documentsPath(*info.itemRelativeDownloadTempPath);
        const auto kept = DownloadItem::fileSizeAtPath(partial);
        ASSERT_GT(kept, 0);
        // The kill may land anywhere after the ready point, so only a range is checked: more than
        // 0 and at most the 150000 bytes sent, and the content must be that prefix of the package.
        ASSERT_LE(kept, 150000);
        EXPECT_EQ(fileText(partial), whole.substr(0, static_cast<std::size_t>(kept)));

        auto& restarted = AppDownloadManager::sharedInstance();
        // The restored manager holds the killed download in its pause queue under its URL, with
        // the current size from the partial file and the total from the stored record.
        ASSERT_TRUE(restarted.pauseQueue().contains(url));
        const auto paused = restarted.pauseQueue().at(url);
        EXPECT_EQ(paused->downloadState(), kDownloadPaused);
        EXPECT_EQ(paused->currentSize(), static_cast<double>(kept));
        EXPECT_EQ(paused->totalSize(), static_cast<double>(whole.size()));

        // The route is replaced by one that does not pause, for the resumed request.
        server.route("GET", "/killed.ipa", packageScript(whole));
        restarted.resumeDownload(url);
        const auto resumed = restarted.getDownloadItemByUrl(url);
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return resumed->downloadState() == kDownloadFinished; }, 20.0));
        // For example, with 120000 bytes kept, the last request must carry "bytes=120000-", and
        // the finished file must equal the whole package.
        EXPECT_EQ(server.requests().back().header("Range"), "bytes=" + std::to_string(kept) + "-");
        EXPECT_EQ(fileText(resumed->destinationPath()), whole);
    });
}
