/*
 * Reads back what the pay-centre tests inspect: formFields splits a received form body on '&' and
 * '=' into percent-unescaped name and value pairs in body order, names and valueOf look things up
 * in that list, and toastTexts gathers the label text of a window's button subviews.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/net/Url.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ViewTexts.h"

namespace paytest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The form fields of a received body, in order, unescaped.
inline Fields formFields(const testsupport::ReceivedRequest& request) {
    Fields fields;
    std::string_view body = request.body;
    while (!body.empty()) {
        const auto end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        const auto equals = pair.find('=');
        // A name or value that fails to unescape becomes "?", and a pair with no '=' gets an empty
        // value; for example "a=1&b" gives {"a","1"} and {"b",""}.
        fields.emplace_back(net::percentUnescape(pair.substr(0, equals)).value_or("?"),
                            equals == std::string_view::npos
                                ? ""
                                : net::percentUnescape(pair.substr(equals + 1)).value_or("?"));
        // At the last pair, end is npos, so the body is emptied and the loop stops; a trailing '&'
        // leaves an empty body too, so no empty pair is added.
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    }
    return fields;
}

inline std::vector<std::string> names(const Fields& fields) {
    std::vector<std::string> result;
    for (const auto& field : fields) result.push_back(field.first);
    return result;
}

// The first match wins for a repeated name, and a missing name reads as "<absent>", so it can't be
// taken for an empty value.
inline std::string valueOf(const Fields& fields, const std::string& name) {
    for (const auto& field : fields) {
        if (field.first == name) return field.second;
    }
    return "<absent>";
}

// The texts of the toasts on the window now, oldest first.
inline std::vector<std::string> toastTexts(const std::shared_ptr<ui::Window>& window) {
    std::vector<std::string> texts;
    for (const auto& view : window->subviews()) {
        // Only Button subviews count as toasts; other views on the window are skipped.
        if (std::dynamic_pointer_cast<ui::Button>(view)) texts.push_back(testsupport::labelTextIn(view));
    }
    return texts;
}

}  // namespace paytest
