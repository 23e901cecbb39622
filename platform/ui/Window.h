#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

// The root of what is on screen: it shows its root controller's view and, above it, the views of
// presented controllers. A window starts hidden; makeKeyAndVisible shows it, makes it the
// application's key window and tells the root controller it appears.
class Window : public View {
public:
    Window();
    explicit Window(Rect frame);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel = 0;

    // The root controller, or the last of the controllers presented over it (by it or by a
    // controller it contains).
    std::shared_ptr<ViewController> topMostViewController() const;

    void layoutSubviews() override;

private:
    std::shared_ptr<ViewController> root_;
};

}  // namespace ui
