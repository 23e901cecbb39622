#include "platform/core/Sandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace core {
namespace fs = std::filesystem;
namespace {

fs::path ensured(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace

fs::path Sandbox::root() {
    if (const char* home = std::getenv("VORNDAL_HOME"); home != nullptr && *home != '\0') return ensured(home);
    const char* user = std::getenv("HOME");
    return ensured(fs::path(user != nullptr && *user != '\0' ? user : "/tmp") / ".local/share/vorndal");
}

fs::path Sandbox::documents() { return ensured(root() / "Documents"); }
fs::path Sandbox::caches() { return ensured(root() / "Library" / "Caches"); }
fs::path Sandbox::preferences() { return ensured(root() / "Library" / "Preferences"); }
fs::path Sandbox::tmp() { return ensured(root() / "tmp"); }

std::optional<fs::path> Sandbox::fileIn(const fs::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    return folder / fs::path(std::string(name));
}

bool Sandbox::writeAtomically(const fs::path& file, const Bytes& contents) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    temp += ".tmp-XXXXXX";
    std::string pattern = temp.string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    std::size_t written = 0;
    bool ok = true;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(pattern.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

std::optional<Bytes> Sandbox::read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace core
