/*
 * Turns posted JSON bodies into touches, text and keys. Each reader first requires a JSON object
 * through jsonObject, then reads members through textMember, which accepts only valid UTF-8
 * strings, and coordinate, which accepts only finite numbers. Any miss sets whyNot to the message
 * for that request.
 */
#include "platform/preview/PreviewInput.h"

#include <cmath>

#include "platform/core/Utf8.h"

namespace preview {
namespace {

std::optional<double> coordinate(const core::Value& object, std::string_view key) {
    const core::Value* value = core::member(object, key);
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    // NaN and infinities are refused, so only finite points are built.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<TouchPhase> touchPhase(std::string_view name) {
    if (name == "down") return TouchPhase::down;
    if (name == "move") return TouchPhase::move;
    if (name == "up") return TouchPhase::up;
    if (name == "cancel") return TouchPhase::cancel;
    return std::nullopt;
}

}  // namespace

std::optional<core::Value> PreviewInput::jsonObject(std::string_view body, std::string& whyNot) {
    auto value = core::parseJson(body);
    if (!value || !value->is_object()) {
        whyNot = "the body must be a JSON object";
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> PreviewInput::textMember(const core::Value& object, std::string_view key) {
    const core::Value* value = core::member(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    const auto& text = value->get_ref<const std::string&>();
    if (!core::Utf8::isValid(text)) return std::nullopt;
    return text;
}

std::optional<PreviewInput::Touch> PreviewInput::touch(std::string_view body, std::string& whyNot) {
    const auto object = jsonObject(body, whyNot);
    if (!object) return std::nullopt;
    const auto phaseName = textMember(*object, "phase");
    // An unknown or missing phase name gives nothing here and fails with the message below.
    const auto phase = phaseName ? touchPhase(*phaseName) : std::nullopt;
    const auto x = coordinate(*object, "x");
    const auto y = coordinate(*object, "y");
    if (!phase || !x || !y) {
        // One message covers a bad phase, x or y alike.
        whyNot = "a touch needs a phase (down, move, up, cancel), x and y";
        return std::nullopt;
    }
    return Touch{*phase, ui::Point{*x, *y}};
}

std::optional<std::string> PreviewInput::text(std::string_view body, std::string& whyNot) {
    const auto object = jsonObject(body, whyNot);
    if (!object) return std::nullopt;
    auto text = textMember(*object, "text");
    // whyNot is set only on failure; an empty string is still valid text.
    if (!text) whyNot = "text must be UTF-8 text";
    return text;
}

std::optional<Key> PreviewInput::key(std::string_view body, std::string& whyNot) {
    const auto object = jsonObject(body, whyNot);
    if (!object) return std::nullopt;
    const auto name = textMember(*object, "key");
    // A missing key equals neither name, so it falls through to the message; the names are
    // case-sensitive.
    if (name == "Backspace") return Key::backspace;
    if (name == "Enter") return Key::enter;
    whyNot = "key must be Backspace or Enter";
    return std::nullopt;
}

}  // namespace preview
