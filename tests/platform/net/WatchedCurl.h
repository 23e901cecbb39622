#pragma once

#include <string>
#include <vector>

// The process's network thread, in this test program, runs on libcurl with two of its calls
// watched: the one that hands a transfer to libcurl and the one that hands the ends back. They are
// installed before the thread is made and pass straight through unless a test asks for more. Each
// kind of watch is made and read on the main thread, one at a time.
namespace watchedcurl {

// Stops the process's network thread right after libcurl has handed it the end of a transfer whose
// URL path is `path` and the thread has taken that end in: before the rest of that pass (the
// places that ends freed are given out in it). The thread stays there until `resume` or the pause
// is gone.
class PauseAfterEnd {
public:
    explicit PauseAfterEnd(std::string path);
    ~PauseAfterEnd();
    PauseAfterEnd(const PauseAfterEnd&) = delete;
    PauseAfterEnd& operator=(const PauseAfterEnd&) = delete;

    // Waits, with a generous deadline, until the thread has stopped; answers whether it has.
    bool waitUntilPaused();
    void resume();
};

// Logs, for the transfers whose URL starts with `urlPrefix` (one server's), each one handed to
// libcurl and each failed end libcurl hands back, in the order the thread met them.
class TransferLog {
public:
    struct Entry {
        enum class Kind { handedOver, failed };
        Kind kind;
        std::string url;
    };

    explicit TransferLog(std::string urlPrefix);
    ~TransferLog();
    TransferLog(const TransferLog&) = delete;
    TransferLog& operator=(const TransferLog&) = delete;

    std::vector<Entry> entries() const;
};

}  // namespace watchedcurl
