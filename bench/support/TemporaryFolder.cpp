/*
 * Makes a uniquely named folder with mkdtemp, removes it recursively on destruction, and can
 * install one for the whole process as its sandbox root.
 */
#include "bench/support/TemporaryFolder.h"

#include <cstdlib>
#include <string>

namespace benchsupport {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp fills in the six X's in place; on failure path_ stays empty, which the destructor
    // and path() callers check.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool useTemporarySandbox(std::string_view prefix) {
    // Made once on the first call, so later prefixes are ignored; removed when static objects are
    // destroyed at exit.
    static const TemporaryFolder folder(prefix);
    if (folder.path().empty()) return false;
    ::setenv("VORNDAL_HOME", folder.path().c_str(), 1);
    return true;
}

}  // namespace benchsupport
