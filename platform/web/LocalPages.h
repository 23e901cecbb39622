#pragma once

#include <filesystem>
#include <optional>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace web {

// The app's own pages, the files of the resources' "pages" folder, served to the engine under
// "vorndal-page:///name.html". Nothing outside that folder can be reached through it.
class LocalPages {
public:
    static constexpr const char* kScheme = "vorndal-page";

    // The file an address of the scheme names, when it lies inside the pages folder.
    static std::optional<std::filesystem::path> fileFor(const std::string& url);
    static void registerScheme(WebKitWebContext* context);
};

}  // namespace web
