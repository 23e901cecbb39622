/*
 * Resolves the app's folder tree from environment variables, creates each folder on demand, and
 * provides file operations inside it: whole-file reads through system calls, writes that replace a
 * file only after the new contents are flushed, moving a damaged entry aside, and emptying a
 * folder. Every folder accessor goes through root, and the first call to root sweeps away
 * temporary files left by interrupted writes, once per process. writeAtomically names its
 * temporary files in the pattern that isTemporaryName recognises, which is how the sweep finds
 * them.
 */
#include "platform/core/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace core {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
// This one constant builds the mkstemp pattern and also recognises the name mkstemp produces, so
// the two stay in step.
constexpr std::size_t kTemporaryLetters = 6;  // mkstemp's "XXXXXX"
// Older than this, a temporary file has no writer any more: a write takes milliseconds.
constexpr auto kStaleAfter = std::chrono::minutes(1);

// Errors from create_directories are ignored and the path is returned either way, so a caller sees
// a failure only when it uses the folder.
fs::path ensured(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// A name writeAtomically gives its temporary files: the file's own name, ".tmp-" and six letters or digits.
bool isTemporaryName(std::string_view name) {
    // At least one character must come before the mark: "a.tmp-Ab12cd" (12 characters) passes,
    // while ".tmp-Ab12cd" (11) is rejected.
    if (name.size() <= kTemporaryMark.size() + kTemporaryLetters) return false;
    const auto letters = name.substr(name.size() - kTemporaryLetters);
    if (!name.substr(0, name.size() - kTemporaryLetters).ends_with(kTemporaryMark)) return false;
    for (const char c : letters) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// A writer killed between writing and renaming leaves its temporary file behind, secrets included.
void removeStaleTemporaryFiles(const fs::path& root) {
    // The cutoff is taken once, from the file clock itself, so no clock conversion is needed. A
    // file last written more than a minute before the sweep started is removed, and a newer one is
    // kept.
    const auto cutoff = fs::file_time_type::clock::now() - kStaleAfter;
    std::error_code ec;
    // skip_permission_denied skips unreadable folders and keeps walking. Any other error ends the
    // whole walk silently.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!isTemporaryName(it->path().filename().native())) continue;
        std::error_code fileEc;
        // A link with a temporary-looking name is not a regular file here, so neither the link nor
        // its target is removed.
        if (it->symlink_status(fileEc).type() != fs::file_type::regular) continue;
        const auto written = fs::last_write_time(it->path(), fileEc);
        if (!fileEc && written < cutoff) fs::remove(it->path(), fileEc);
    }
}

}  // namespace

fs::path Sandbox::root() {
    const char* home = std::getenv("VORNDAL_HOME");
    const char* user = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    const fs::path userHome = user != nullptr && *user != '\0' ? user : "/tmp";
    const fs::path dir = ensured(home != nullptr && *home != '\0' ? fs::path(home) : userHome / ".local/share/vorndal");
    // The sweep runs only on the first call in the process, on the folder resolved at that moment.
    // Later calls still resolve the folder anew but do not sweep it.
    static std::once_flag cleaned;
    std::call_once(cleaned, removeStaleTemporaryFiles, dir);
    return dir;
}

fs::path Sandbox::documents() { return ensured(root() / "Documents"); }
fs::path Sandbox::caches() { return ensured(root() / "Library" / "Caches"); }
fs::path Sandbox::preferences() { return ensured(root() / "Library" / "Preferences"); }
fs::path Sandbox::tmp() { return ensured(root() / "tmp"); }

std::optional<fs::path> Sandbox::fileIn(const fs::path& folder, std::string_view name) {
    // "." and ".." would resolve to the folder itself or to its parent.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // The explicit length keeps the NUL in the set; a view built from the literal alone would stop
    // at it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    return folder / fs::path(std::string(name));
}

bool Sandbox::writeAtomically(const fs::path& file, const Bytes& contents) {
    std::error_code ec;
    // The parent folder is created so the temporary file can sit beside the target. If this fails,
    // the error is ignored and mkstemp fails in its place.
    fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    // The mark is appended to the full name, so "a.json" becomes "a.json.tmp-XXXXXX" in the same
    // folder. The rename then stays within one file system.
    temp += std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X');
    std::string pattern = temp.string();
    // mkstemp rewrites `pattern` in place with the real name, so `pattern`, not `temp`, is used
    // from here on.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    std::size_t written = 0;
    bool ok = true;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        // A zero-byte write counts as failure so the loop cannot spin forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is synced to disk before the rename, so the final name never points at contents
    // still in flight. close runs even after a failure, and its own failure also counts.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(pattern.c_str(), file.c_str()) == 0;
    // After any failure the temporary file is removed, and the original file is untouched.
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

void Sandbox::removeContents(const fs::path& folder) {
    std::error_code error;
    // A link to a folder is not a directory under symlink_status, so it is left alone. An error
    // also returns here.
    if (!fs::is_directory(fs::symlink_status(folder, error))) return;
    // Entries are listed first and removed afterwards, so the iterator never walks a folder it is
    // changing.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    for (const auto& entry : entries) {
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
}

bool Sandbox::moveAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".damaged";
    std::error_code ec;
    fs::rename(file, aside, ec);
    // A missing source counts as success: there was nothing at `file` to begin with.
    if (!ec || ec == std::errc::no_such_file_or_directory) return true;
    // An older copy of another kind (a folder where a file goes, or the reverse) stands in the way.
    fs::remove_all(aside, ec);
    fs::rename(file, aside, ec);
    return !ec || ec == std::errc::no_such_file_or_directory;
}

std::optional<Bytes> Sandbox::read(const fs::path& file) {
    // Plain system calls: the stream library throws on a failed read (a folder where a file was
    // expected), and opening a pipe without O_NONBLOCK would wait for a writer forever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<Bytes> bytes;
    // A folder, pipe or device gives nothing, because `bytes` is never created for it. An empty
    // regular file gives empty bytes.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace();
        // The size is only a hint: the loop reads until end of file however much the file grows or
        // shrinks meanwhile.
        bytes->reserve(static_cast<std::size_t>(info.st_size));
        std::uint8_t buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                bytes->insert(bytes->end(), buffer, buffer + n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                bytes.reset();
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace core
