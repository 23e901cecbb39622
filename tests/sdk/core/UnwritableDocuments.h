#pragma once

#include <filesystem>

#include "platform/core/Bytes.h"
#include "platform/core/Sandbox.h"

namespace sdktest {

// Puts a plain file where the Documents folder belongs, so that nothing can be written or moved
// under it. (The tests run as root, for whom a read-only folder is no obstacle.)
inline void makeDocumentsUnwritable() {
    const auto documents = core::Sandbox::documents();
    std::filesystem::remove_all(documents);
    core::Sandbox::writeAtomically(documents, core::bytesOf("not a folder"));
}

}  // namespace sdktest
