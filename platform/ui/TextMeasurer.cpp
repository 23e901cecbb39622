/*
 * Keeps the process-wide measurer in a function-local static. install replaces it, and installed
 * aborts with a message on stderr while none is set.
 */
#include "platform/ui/TextMeasurer.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

std::shared_ptr<const TextMeasurer>& slot() {
    // Function-local, so it exists at first use whatever the order of static initialization.
    static std::shared_ptr<const TextMeasurer> measurer;
    return measurer;
}

}  // namespace

void TextMeasurer::install(std::shared_ptr<const TextMeasurer> measurer) { slot() = std::move(measurer); }

const TextMeasurer& TextMeasurer::installed() {
    const auto& measurer = slot();
    if (!measurer) {
        std::fputs("ui: text measured before a TextMeasurer was installed "
                   "(call render::PangoTextMeasurer::install() at start-up)\n",
                   stderr);
        std::abort();
    }
    return *measurer;
}

}  // namespace ui
