#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

// The app's bundle: its resource folder and its information dictionary (resources/Info.json), which
// holds the version keys ("CFBundleVersion", "CFBundleShortVersionString") and the identifier.
class Bundle {
public:
    static Bundle& mainBundle();

    // $VORNDAL_RESOURCES, or the resources folder the program was built with.
    const std::filesystem::path& resourcePath() const { return resourcePath_; }
    // A file of the resource folder by its name (which may hold sub-folders, never ".."); nothing
    // when it does not exist.
    std::optional<std::filesystem::path> pathForResource(std::string_view relativeName) const;
    // The JSON object a resource file holds; an empty object when the file is missing or holds none.
    Value jsonObjectResource(std::string_view relativeName) const;

    const Value& infoDictionary() const { return info_; }
    // A text of the information dictionary, or the empty text.
    std::string objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const { return objectForInfoDictionaryKey("CFBundleIdentifier"); }
    // The app icon's name: the first of the primary icon's files, or the empty text.
    std::string primaryIconName() const;

private:
    Bundle();
    std::filesystem::path resourcePath_;
    Value info_;
};

}  // namespace core
