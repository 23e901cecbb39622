#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace preview {

// The preview's one page for a screen of that size in points: the screen, the back button and the
// push panel, with the script that follows the frames and sends the person's input (see
// PreviewServer for the routes it uses).
std::string previewPage(ui::Size screen);

}  // namespace preview
