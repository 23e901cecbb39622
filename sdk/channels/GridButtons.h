#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// The buttons an amount grid (DynamicButtonViewController) adds to a screen's view. The grid gives
// each button the server's card id as its tag, which may equal the tag of any other view of the
// screen (0 is the screen's own view); so a screen keeps the buttons themselves and never looks
// them up by tag. Main thread only.
class GridButtons {
public:
    // The grid is about to build into `view`: the buttons it adds from now on are its.
    void expect(const std::shared_ptr<ui::View>& view);
    // Takes the buttons added since `expect`; does nothing when there is no build to take.
    void collect();
    // The grid's buttons still on screen, in the order the grid made them.
    std::vector<std::shared_ptr<ui::Button>> buttons() const;
    // The grid button `chosen` stands for: itself, or the grid's button with its tag, since the
    // grid's first choice names its button by tag, which may have found another view first.
    // Nothing when the grid has no such button.
    std::shared_ptr<ui::Button> resolve(const std::shared_ptr<ui::View>& chosen);

private:
    std::weak_ptr<ui::View> view_;
    // Index in the view's subviews where the build under way starts.
    std::optional<std::size_t> start_;
    std::vector<std::weak_ptr<ui::Button>> buttons_;
};
