#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace snapshots {

// The screen as a tab pushes it: in the app's look, on a navigation stack over a plain root screen
// titled `rootTitle` ("首页", "我的"), in a window made key and visible, laid out.
std::shared_ptr<ui::Window> pushedOver(const std::string& rootTitle, const std::shared_ptr<ui::ViewController>& screen);

}  // namespace snapshots
