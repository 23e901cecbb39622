#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class ViewController;

// A transition from one storyboard scene to another: a push onto the source's navigation
// controller (a presentation when it has none), a modal presentation, or the caller's own.
class StoryboardSegue {
public:
    enum class Kind { Push, Modal, Custom };

    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination, Kind kind);
    virtual ~StoryboardSegue() = default;

    const std::string& identifier() const { return identifier_; }
    std::shared_ptr<ViewController> sourceViewController() const { return source_.lock(); }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }
    Kind kind() const { return kind_; }
    // What a custom segue does.
    std::function<void(StoryboardSegue&)> customPerform;

    virtual void perform();

private:
    std::string identifier_;
    std::weak_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
    Kind kind_;
};

}  // namespace ui
