#pragma once

namespace ui {

enum class StatusBarStyle { Default, LightContent };

}  // namespace ui
