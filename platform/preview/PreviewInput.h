#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "platform/preview/ScreenMirror.h"
#include "platform/ui/Geometry.h"

namespace preview {

// Reads the JSON bodies the preview page posts, apart from the server so that they can be read
// (and fuzzed) without one. A body that is not what its request needs gives nothing and, in
// `whyNot`, the reason the server answers with.
class PreviewInput {
public:
    struct Touch {
        TouchPhase phase;
        ui::Point point;
    };

    static std::optional<core::Value> jsonObject(std::string_view body, std::string& whyNot);
    // A member that is UTF-8 text; nothing for anything else.
    static std::optional<std::string> textMember(const core::Value& object, std::string_view key);

    // POST /touch {"phase": "down"|"move"|"up"|"cancel", "x": points, "y": points}
    static std::optional<Touch> touch(std::string_view body, std::string& whyNot);
    // POST /text {"text": "..."}
    static std::optional<std::string> text(std::string_view body, std::string& whyNot);
    // POST /key {"key": "Backspace"|"Enter"}
    static std::optional<Key> key(std::string_view body, std::string& whyNot);
};

}  // namespace preview
