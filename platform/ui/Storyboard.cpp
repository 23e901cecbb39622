/*
 * Keeps one process-wide registry, keyed by storyboard name, that holds scene factories, initial
 * scenes, segues and shared storyboard objects. The registration functions only write to it.
 * storyboardWithName creates a Storyboard the first time a name with a registered scene is asked
 * for, then hands out that same object. Instantiating a scene runs its factory and stamps the
 * result with its storyboard and identifier, which segueFrom then uses to find the source's
 * segues.
 */
#include "platform/ui/Storyboard.h"

#include <map>
#include <tuple>

#include "platform/ui/ViewController.h"

namespace ui {
namespace {

struct SegueEntry {
    StoryboardSegue::Kind kind;
    // Empty for a scene of the source's own storyboard.
    std::string destinationStoryboard;
    std::string destination;
};

struct Registry {
    // scenes is keyed by (storyboard, identifier), initial by storyboard name, and segues by
    // (storyboard, source identifier, segue identifier); boards caches one object per name.
    std::map<std::pair<std::string, std::string>, Storyboard::Factory> scenes;
    std::map<std::string, std::string> initial;
    std::map<std::tuple<std::string, std::string, std::string>, SegueEntry> segues;
    std::map<std::string, std::shared_ptr<Storyboard>> boards;
};

Registry& registry() {
    // Built on the first call, so a registration made from any point, including another static
    // initialiser, finds it ready.
    static Registry r;
    return r;
}

}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, Factory factory) {
    // An empty factory is ignored, so hasScene and storyboardWithName never report a scene that
    // cannot be built; registering the same pair again replaces the earlier factory.
    if (factory) registry().scenes[{storyboard, identifier}] = std::move(factory);
}

bool Storyboard::hasScene(const std::string& storyboard, const std::string& identifier) {
    return registry().scenes.contains({storyboard, identifier});
}

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
    // Nothing checks that the scene exists; if it does not, instantiateInitialViewController
    // returns nothing.
    registry().initial[storyboard] = identifier;
}

void Storyboard::registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                               const std::string& segueIdentifier, StoryboardSegue::Kind kind,
                               const std::string& destinationIdentifier) {
    // An empty destinationStoryboard marks a scene of this same storyboard; registering the same
    // triple again overwrites it.
    registry().segues[{storyboard, sourceIdentifier, segueIdentifier}] = {kind, {}, destinationIdentifier};
}

void Storyboard::registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                               const std::string& segueIdentifier, StoryboardSegue::Kind kind,
                               const std::string& destinationStoryboard, const std::string& destinationIdentifier) {
    registry().segues[{storyboard, sourceIdentifier, segueIdentifier}] = {kind, destinationStoryboard,
                                                                          destinationIdentifier};
}

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
    auto& r = registry();
    if (auto it = r.boards.find(name); it != r.boards.end()) return it->second;
    // Pairs sort by name first, and the empty identifier sorts before any other, so this lands on
    // the name's first scene. With ("Main","detail") registered, "Main" finds it, while "Mail"
    // also lands there but fails the name check.
    const auto known = r.scenes.lower_bound({name, std::string()});
    if (known == r.scenes.end() || known->first.first != name) return nullptr;
    auto board = std::make_shared<Storyboard>(name);
    // Cached for good, so every later lookup of the name returns this same object.
    r.boards[name] = board;
    return board;
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    auto& r = registry();
    auto it = r.scenes.find({name_, identifier});
    if (it == r.scenes.end()) return nullptr;
    auto vc = it->second();
    if (vc) {
        // shared_from_this needs the board to be owned by a shared_ptr, as storyboardWithName
        // makes it; the identifier is the key segueFrom looks up.
        vc->storyboard_ = shared_from_this();
        vc->storyboardIdentifier_ = identifier;
    }
    return vc;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    auto it = registry().initial.find(name_);
    if (it == registry().initial.end()) return nullptr;
    return instantiateViewControllerWithIdentifier(it->second);
}

std::shared_ptr<StoryboardSegue> Storyboard::segueFrom(ViewController& source, const std::string& identifier) {
    auto& r = registry();
    // Looked up under this board's name, not the destination's, so call it on the source's own
    // storyboard.
    auto it = r.segues.find({name_, source.storyboardIdentifier(), identifier});
    if (it == r.segues.end()) return nullptr;
    const auto& entry = it->second;
    // A name with no registered scenes gives no board, and then, like an unknown destination
    // scene, no segue.
    const auto board = entry.destinationStoryboard.empty() ? shared_from_this() : storyboardWithName(entry.destinationStoryboard);
    auto destination = board ? board->instantiateViewControllerWithIdentifier(entry.destination) : nullptr;
    if (!destination) return nullptr;
    // source.shared_from_this needs the source to be owned by a shared_ptr; the segue keeps it
    // only weakly.
    return std::make_shared<StoryboardSegue>(identifier, source.shared_from_this(), destination, entry.kind);
}

}  // namespace ui
