#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace snapshots {

// A sample screen: the PNG's file name (without extension) and what builds its view tree, usually
// a window made key and visible at the main screen's size.
struct SampleScreen {
    std::string name;
    std::function<std::shared_ptr<ui::View>()> build;
};

// Every registered screen, in registration order within a source file.
std::vector<SampleScreen>& sampleScreens();

// Adds a screen at start-up. One per screen, at namespace scope in the screen's source:
//   const snapshots::Registration kMyScreen{"my_screen", [] { ...; return window; }};
struct Registration {
    Registration(std::string name, std::function<std::shared_ptr<ui::View>()> build);
};

// A white window at the main screen's size showing the controller, made key and visible (so the
// controller has appeared, as on a phone).
std::shared_ptr<ui::Window> windowShowing(const std::shared_ptr<ui::ViewController>& controller);

}  // namespace snapshots
