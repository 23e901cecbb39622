#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/Window.h"

namespace preview {

// The texts a person sees on the window, front to back as drawn: labels (a button's title among
// them), text views, and text fields as shown (typed text, dots for a secret, or the placeholder).
// Only the top-most presented screen and what lies above it count; hidden, transparent and
// clipped-away views do not, nor a text wholly under an opaque view drawn after it (a background
// colour, or an opaque picture stretched over the view). Each is {"text", "x", "y", "width", "height"} in screen points, the
// part of it that shows; a text field adds "field": true and "focused". Main thread only.
core::Value screenTexts(const std::shared_ptr<ui::Window>& window);

}  // namespace preview
