#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/StoryboardSegue.h"

namespace ui {

class ViewController;

// Storyboards as the app declares them in code: scenes are factories registered under a
// storyboard name and an identifier (a factory builds the scene's views and wires its outlets);
// segues go from a scene, by identifier, to another scene of the same storyboard or, through a
// storyboard reference, to a scene of another storyboard.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static void registerScene(const std::string& storyboard, const std::string& identifier, Factory factory);
    // Whether a scene is registered under the storyboard name and identifier.
    static bool hasScene(const std::string& storyboard, const std::string& identifier);
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    static void registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                              const std::string& segueIdentifier, StoryboardSegue::Kind kind,
                              const std::string& destinationIdentifier);
    // A segue to the scene `destinationIdentifier` of the storyboard `destinationStoryboard`; the
    // destination keeps that storyboard as its own.
    static void registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                              const std::string& segueIdentifier, StoryboardSegue::Kind kind,
                              const std::string& destinationStoryboard, const std::string& destinationIdentifier);

    // The storyboard of that name, or nothing when no scene is registered under it.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

    const std::string& name() const { return name_; }
    // A new controller for the scene, or nothing for an unknown identifier.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();

    // The segue the source's scene has under the identifier, with a new destination; nothing if none.
    std::shared_ptr<StoryboardSegue> segueFrom(ViewController& source, const std::string& identifier);

    explicit Storyboard(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace ui
