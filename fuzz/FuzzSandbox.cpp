#include "fuzz/FuzzSandbox.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

fs::path makeRoot() {
    // In memory where the system has it: the app syncs every file it writes, and on a disk that would
    // slow the targets that write files a hundredfold.
    std::error_code ec;
    const fs::path parent = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (parent / "vorndal-fuzz-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    fuzzCheck(made != nullptr, "the sandbox root can be made");
    ::setenv("VORNDAL_HOME", made, 1);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(std::getenv("VORNDAL_HOME"), ec);
    });
    return made;
}

}  // namespace

fs::path FuzzSandbox::fresh() {
    static const fs::path root = makeRoot();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) fs::remove_all(entry.path(), ec);
    return root;
}

void FuzzSandbox::place(const fs::path& file, const core::Bytes& contents) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    fuzzCheck(static_cast<bool>(out.flush()), "the input file can be written");
}
