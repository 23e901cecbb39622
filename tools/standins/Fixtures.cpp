#include "tools/standins/Fixtures.h"

#include "platform/core/Sandbox.h"

namespace standins {
namespace {

// A file that is unreadable, not JSON, or JSON other than an object gives the same reason.
std::optional<core::Value> readObject(const std::filesystem::path& file, std::string& whyNot) {
    const auto bytes = core::Sandbox::read(file);
    auto value = bytes ? core::parseJson(*bytes) : std::nullopt;
    if (!value || !value->is_object()) {
        whyNot = file.string() + ": missing or no JSON object";
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. For example, "&" → "&amp;" changes "a&b" once.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string escapedForHtml(std::string text) {
    // "&" goes first so that the ampersands of the later entities are not escaped a second time.
    text = replaceAll(std::move(text), "&", "&amp;");
    text = replaceAll(std::move(text), "<", "&lt;");
    text = replaceAll(std::move(text), ">", "&gt;");
    text = replaceAll(std::move(text), "\"", "&quot;");
    return replaceAll(std::move(text), "'", "&#39;");
}

std::optional<Fixtures> Fixtures::load(const std::filesystem::path& folder, std::string& whyNot) {
    Fixtures fixtures;
    auto replies = readObject(folder / "replies.json", whyNot);
    // pages.json is read only after replies.json loads, so `whyNot` names the first file that
    // failed.
    auto pages = replies ? readObject(folder / "pages.json", whyNot) : std::nullopt;
    if (!pages) return std::nullopt;
    fixtures.replies_ = std::move(*replies);
    fixtures.pages_ = std::move(*pages);
    const auto page = core::Sandbox::read(folder / "page.html");
    if (!page) {
        whyNot = (folder / "page.html").string() + ": missing";
        return std::nullopt;
    }
    fixtures.pageTemplate_.assign(page->begin(), page->end());
    std::error_code error;
    // The error_code form means a missing images folder leaves no pictures instead of throwing.
    // Unreadable pictures are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "images", error)) {
        if (entry.path().extension() != ".png") continue;
        if (auto bytes = core::Sandbox::read(entry.path())) fixtures.images_[entry.path().filename().string()] = *bytes;
    }
    return fixtures;
}

const core::Value* Fixtures::reply(std::string_view path) const { return core::member(replies_, path); }

std::optional<std::string> Fixtures::page(std::string_view path) const {
    const core::Value* found = core::member(pages_, path);
    if (found == nullptr || !found->is_object()) return std::nullopt;
    return page(path, found->value("text", ""));
}

std::optional<std::string> Fixtures::page(std::string_view path, std::string_view text) const {
    const core::Value* page = core::member(pages_, path);
    if (page == nullptr || !page->is_object()) return std::nullopt;
    // Only the values are escaped. The template itself is inserted as it is.
    std::string html = replaceAll(pageTemplate_, "{{title}}", escapedForHtml(page->value("title", "")));
    return replaceAll(std::move(html), "{{text}}", escapedForHtml(std::string(text)));
}

const core::Bytes* Fixtures::image(std::string_view name) const {
    const auto found = images_.find(name);
    return found == images_.end() ? nullptr : &found->second;
}

}  // namespace standins
