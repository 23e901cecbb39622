#include "platform/preview/ScreenMirror.h"

#include <algorithm>
#include <iterator>

#include "platform/core/RunLoop.h"
#include "platform/core/Utf8.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewTreeRevision.h"
#include "platform/ui/Window.h"

namespace preview {
namespace {

std::shared_ptr<ui::Window> keyWindow() { return ui::Application::sharedApplication().keyWindow(); }

// What the screen shows before the app has a window: the screen, dark.
std::shared_ptr<ui::View> emptyScreen() {
    auto screen = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    screen->setBackgroundColor({0.1, 0.1, 0.1, 1});
    return screen;
}

// Whether the app laid another screen over this one: a view of another controller added above its
// view. Such a screen is the app's own to close (the system knows nothing of it), and closing the
// one under it would leave it on show without the controller that answers its buttons.
bool hasScreenLaidOver(ui::ViewController& screen) {
    const auto view = screen.view();
    const auto parent = view->superview();
    if (!parent) return false;
    const auto& siblings = parent->subviews();
    const auto above = std::find(siblings.begin(), siblings.end(), view);
    return above != siblings.end() && std::any_of(std::next(above), siblings.end(), [&](const auto& sibling) {
               const auto owner = sibling->viewController();
               return owner && owner.get() != &screen;
           });
}

}  // namespace

std::shared_ptr<ScreenMirror> ScreenMirror::create(std::shared_ptr<FrameStore> frames, PushHandler push) {
    return std::make_shared<ScreenMirror>(Passkey{}, std::move(frames), std::move(push));
}

void ScreenMirror::start() {
    running_ = true;
    drawIfChanged();
}

void ScreenMirror::stop() {
    running_ = false;
    ui::ViewTreeRevision::callOnNextChange({});
}

void ScreenMirror::drawIfChanged() {
    if (!running_) return;
    if (!drawn_ || ui::ViewTreeRevision::current() != drawnRevision_) {
        std::shared_ptr<ui::View> screen = keyWindow();
        if (!screen) screen = emptyScreen();
        render::Renderer renderer;
        auto picture = renderer.render(screen, kScale);
        // Drawing lays the tree out first; what that moved is in this picture.
        drawnRevision_ = ui::ViewTreeRevision::current();
        drawn_ = true;
        if (picture) frames_->publish(picture->pngBytes());
    }
    watchForChanges();
}

void ScreenMirror::watchForChanges() {
    // A change is seen in the middle of whatever makes it; the frame is drawn once that has run.
    ui::ViewTreeRevision::callOnNextChange([weak = weak_from_this()] {
        core::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->drawIfChanged();
        });
    });
}

bool ScreenMirror::touch(TouchPhase phase, ui::Point point) {
    auto window = keyWindow();
    if (!window) return false;
    switch (phase) {
        case TouchPhase::down:
            return ui::Touches::touchDown(window, point);
        case TouchPhase::move:
            ui::Touches::touchMove(window, point);
            return true;
        case TouchPhase::up:
            ui::Touches::touchUp(window, point);
            return true;
        case TouchPhase::cancel:
            ui::Touches::touchCancel();
            return true;
    }
    return false;
}

bool ScreenMirror::typeText(const std::string& text) {
    const auto responder = ui::View::currentFirstResponder();
    const auto field = std::dynamic_pointer_cast<ui::TextField>(responder);
    const auto textView = std::dynamic_pointer_cast<ui::TextView>(responder);
    if (!field && !textView) return false;
    bool all = true;
    for (const auto& character : core::Utf8::characters(text)) {
        all = (field ? field->insertText(character) : textView->insertText(character)) && all;
    }
    return all;
}

bool ScreenMirror::pressKey(Key key) {
    const auto responder = ui::View::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) {
        return key == Key::backspace ? field->deleteBackward() : field->pressReturn();
    }
    if (auto textView = std::dynamic_pointer_cast<ui::TextView>(responder)) {
        return key == Key::backspace ? textView->deleteBackward() : textView->insertText("\n");
    }
    return false;
}

bool ScreenMirror::goBack() {
    auto window = keyWindow();
    const auto top = window ? window->topMostViewController() : nullptr;
    if (!top || hasScreenLaidOver(*top)) return false;
    // Only a stack on show counts: one under a presented screen is covered by it.
    const auto navigation = ui::NavigationController::visibleIn(top);
    if (navigation && navigation->viewControllers().size() > 1) return navigation->popViewControllerAnimated(true) != nullptr;
    if (!top->presentingViewController()) return false;
    top->dismissViewControllerAnimated(true);
    return true;
}

void ScreenMirror::push(const std::string& title, const std::string& message) {
    if (push_) push_(core::Value{{"title", title}, {"message", message}});
}

}  // namespace preview
