#include "platform/preview/ScreenTexts.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace preview {
namespace {

ui::Rect intersection(const ui::Rect& a, const ui::Rect& b) {
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    return {left, top, std::min(a.maxX(), b.maxX()) - left, std::min(a.maxY(), b.maxY()) - top};
}

void collect(const ui::View& view, ui::Rect clip, core::Value& texts) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    const ui::Rect onScreen = view.convertRect(view.bounds(), nullptr);
    const ui::Rect shown = intersection(onScreen, clip);
    if (view.clipsToBounds()) {
        if (shown.isEmpty()) return;
        clip = shown;
    }
    core::Value entry;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
        entry = {{"text", label->text()}};
    } else if (const auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        entry = {{"text", field->displayedText()}, {"field", true}, {"focused", field->isFirstResponder()}};
    } else if (const auto* textView = dynamic_cast<const ui::TextView*>(&view); textView && !textView->text().empty()) {
        entry = {{"text", textView->text()}};
    }
    if (!entry.is_null() && !shown.isEmpty()) {
        entry["x"] = shown.x();
        entry["y"] = shown.y();
        entry["width"] = shown.width();
        entry["height"] = shown.height();
        texts.push_back(std::move(entry));
    }
    for (const auto& subview : view.subviews()) collect(*subview, clip, texts);
}

}  // namespace

core::Value screenTexts(const std::shared_ptr<ui::Window>& window) {
    core::Value texts = core::Value::array();
    if (!window) return texts;
    // A presented screen leaves the one it covers in the window, under it.
    const auto& layers = window->subviews();
    auto first = layers.begin();
    if (const auto top = window->topMostViewController(); top && top->isViewLoaded()) {
        const auto shown = top->view();
        const auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) {
            return layer == shown || shown->isDescendantOfView(layer.get());
        });
        if (found != layers.end()) first = found;
    }
    const ui::Rect screen = window->bounds();
    for (auto layer = first; layer != layers.end(); ++layer) collect(**layer, screen, texts);
    return texts;
}

}  // namespace preview
