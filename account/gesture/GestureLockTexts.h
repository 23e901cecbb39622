#pragma once

#include <cstdint>
#include <string>

// Texts the gesture lock screens share.
namespace GestureLockTexts {

inline constexpr const char* kEnterOld = "请输入原手势密码";
inline constexpr const char* kEnterNew = "请设置手势密码";
inline constexpr const char* kTooManyTries = "手势密码错误次数过多，您可以选择忘记手势密码来验证";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kForgetGesture = "忘记手势密码";

// "密码错误，您还可以输入%@次" with the tries left.
inline std::string wrongPattern(std::int64_t triesLeft) {
    return "密码错误，您还可以输入" + std::to_string(triesLeft) + "次";
}

}  // namespace GestureLockTexts
