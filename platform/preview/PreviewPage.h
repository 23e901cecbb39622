#pragma once

#include <string_view>

namespace preview {

// The preview's one page: the screen, the back button and the push panel, with the script that
// follows the frames and sends the person's input (see PreviewServer for the routes it uses).
std::string_view previewPage();

}  // namespace preview
