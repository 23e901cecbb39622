#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Value.h"

namespace standins {

// The text with every `from` replaced by `to`.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

// Text for HTML text and attribute values: it can neither start a tag nor end a quoted value.
std::string escapedForHtml(std::string text);

// The stand-ins' fixture data, read once from their data folder:
//   replies.json  fixed JSON replies by path (texts may hold "{origin}", the stand-ins' own address)
//   pages.json    the web pages by path: {"title", "text"}, shown through page.html
//   images/*.png  pictures, served under /images/
class Fixtures {
public:
    // Nothing, with the reason in `whyNot`, when a file is missing or no JSON object.
    static std::optional<Fixtures> load(const std::filesystem::path& folder, std::string& whyNot);

    // The fixed reply for `path`, or nothing.
    const core::Value* reply(std::string_view path) const;
    // The page for `path` as HTML, or nothing.
    std::optional<std::string> page(std::string_view path) const;
    // The page for `path` with `text` (escaped for HTML) in place of its own, or nothing.
    std::optional<std::string> page(std::string_view path, std::string_view text) const;
    // The picture of that file name, or nothing.
    const core::Bytes* image(std::string_view name) const;

private:
    core::Value replies_;
    core::Value pages_;
    std::string pageTemplate_;
    std::map<std::string, core::Bytes, std::less<>> images_;
};

}  // namespace standins
