#pragma once

#include <string>

#include "platform/core/Value.h"

namespace standins {

// The settings overlay that points the app at the stand-ins: every http or https address in the
// app's settings moves to `origin` (its path kept), and the settings that name the maker's domain
// or the hosts the web bridge answers name the stand-ins' host instead; a prefix the app tells
// addresses apart by (the app store's web address) gets a path of its own. Everything else is left
// out, so the app keeps its own value.
core::Value settingsOverlay(const core::Value& appSettings, const std::string& origin);

}  // namespace standins
