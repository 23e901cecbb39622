#pragma once

#include <functional>
#include <string>

namespace preview {

// Something the app's host does to it that a person at the preview may want to try, such as a
// game that embeds the app's SDK opening one of its screens. The page shows a button per action;
// `run` is called on the main run loop.
struct HostAction {
    std::string label;
    std::function<void()> run;
};

}  // namespace preview
