#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;
class ViewController;

// Interface files as the app declares them in code: a factory per nib name builds the top-level
// views and wires their outlets and actions to the owner (which may be nothing).
class Nib {
public:
    using Factory = std::function<std::vector<std::shared_ptr<View>>(const std::shared_ptr<ViewController>& owner)>;

    static void registerNib(const std::string& name, Factory factory);
    static bool exists(const std::string& name);
    // The top-level views, in order; nothing for an unknown name.
    static std::vector<std::shared_ptr<View>> instantiate(const std::string& name,
                                                          const std::shared_ptr<ViewController>& owner = nullptr);
};

}  // namespace ui
