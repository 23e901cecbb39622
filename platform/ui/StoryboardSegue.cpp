/*
 * Carries out a segue according to its kind. The source is held weakly, so a segue that outlives
 * its source does nothing, while the destination stays owned until the segue is performed.
 */
#include "platform/ui/StoryboardSegue.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace ui {

StoryboardSegue::StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                                 std::shared_ptr<ViewController> destination, Kind kind)
    : identifier_(std::move(identifier)), source_(source), destination_(std::move(destination)), kind_(kind) {}

void StoryboardSegue::perform() {
    auto source = source_.lock();
    if (!source || !destination_) return;
    switch (kind_) {
        case Kind::Push:
            // A source that is itself a navigation controller pushes onto itself; otherwise it
            // uses its enclosing one, and with neither, Push falls back to presenting.
            if (auto nav = std::dynamic_pointer_cast<NavigationController>(source)) {
                nav->pushViewController(destination_, true);
            } else if (auto parentNav = source->navigationController()) {
                parentNav->pushViewController(destination_, true);
            } else {
                source->presentViewController(destination_, true);
            }
            break;
        case Kind::Modal:
            source->presentViewController(destination_, true);
            break;
        case Kind::Custom:
            // Without customPerform, a custom segue does nothing.
            if (customPerform) customPerform(*this);
            break;
    }
}

}  // namespace ui
