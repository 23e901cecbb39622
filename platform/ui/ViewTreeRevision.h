#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// A count of the changes to what is on screen, so that a picture of the screen is drawn again only
// when something in it changed. Views advance it when their look, geometry or place in a tree
// changes; plain fields without a setter (tag, contentMode, the layer's record) are seen with the
// next change that goes through one.
class ViewTreeRevision {
public:
    // The count now. Safe from any thread.
    static std::uint64_t current();
    // Counts one change and runs the waiting call, if any, once. Main thread; cheap when nobody waits.
    static void advance();
    // Runs `call` at the next change (inside the changing call: it should only post work). Replaces
    // a call still waiting. Main thread.
    static void callOnNextChange(std::function<void()> call);
};

}  // namespace ui
