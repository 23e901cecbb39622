#pragma once

#include <filesystem>

#include "platform/core/Value.h"

namespace testsupport {

// Gives this test process resources of its own: the repository's resource folder copied into the
// sandbox's tmp/resources, with `settingsChanges` merged into settings.json and `infoChanges` into
// Info.json (objects merge, other values replace, null removes a key; a null change leaves the file as
// it is), and $VORNDAL_RESOURCES pointed at the copy. The app reads its resources once, so this must
// run before anything reads the settings or the bundle. Returns the folder, for tests that add files.
std::filesystem::path useResources(const core::Value& settingsChanges, const core::Value& infoChanges = {});

}  // namespace testsupport
