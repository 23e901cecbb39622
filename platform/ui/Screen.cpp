#include "platform/ui/Screen.h"

namespace ui {

// One shared screen, made on first use and kept for the rest of the process.
Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

}  // namespace ui
