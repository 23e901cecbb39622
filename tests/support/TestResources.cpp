/*
 * Builds this process's own copy of the resource folder in the sandbox, patches its two JSON files
 * and points the environment at the copy.
 */
#include "tests/support/TestResources.h"

#include <cstdlib>
#include <fstream>

#include "platform/core/Sandbox.h"

namespace testsupport {
namespace fs = std::filesystem;
namespace {

void mergeInto(const fs::path& file, const core::Value& changes) {
    // A null change skips the file entirely, so it is neither created nor rewritten.
    if (changes.is_null()) return;
    core::Value contents = core::Value::object();
    // A file that is missing or cannot be opened starts from an empty object, so a patch can
    // create it.
    if (std::ifstream in(file); in) contents = core::Value::parse(in);
    contents.merge_patch(changes);
    std::ofstream(file) << contents.dump(2);
}

}  // namespace

fs::path useResources(const core::Value& settingsChanges, const core::Value& infoChanges) {
    const fs::path source = VORNDAL_RESOURCES_DIR;
    const fs::path resources = core::Sandbox::tmp() / "resources";
    // Removed first, so a second call starts from the repository's files rather than from the last
    // copy.
    fs::remove_all(resources);
    fs::copy(source, resources, fs::copy_options::recursive);
    mergeInto(resources / "settings.json", settingsChanges);
    mergeInto(resources / "Info.json", infoChanges);
    ::setenv("VORNDAL_RESOURCES", resources.c_str(), 1);
    return resources;
}

}  // namespace testsupport
