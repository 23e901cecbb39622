#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace ui {

class TableView;
class TextField;
class TextView;
class View;

// A finger and a keyboard for tests. Touches land where the point is on screen, so the view must
// be in a window (a hidden window takes none): the window is laid out, hit-tested (so hidden, transparent, non-interactive and disabled views
// let them through), the gesture recognizers of the hit view and its ancestors see them, and the
// hit view gets them unless a recognizer that cancels touches took them.
class Touches {
public:
    // A tap at the centre of the view (or at a point in it); answers whether it landed in the view.
    static bool tap(const std::shared_ptr<View>& view, int tapCount = 1);
    static bool tapAt(const std::shared_ptr<View>& view, Point point, int tapCount = 1);
    // A finger put down at `from`, moved in steps to `to` over `seconds` and lifted (points in the
    // view's coordinates).
    static void drag(const std::shared_ptr<View>& view, Point from, Point to, int steps = 10, double seconds = 0.2);
    // A finger held at the centre for the seconds (the manual clock is advanced; a real clock is
    // waited on), then lifted.
    static void press(const std::shared_ptr<View>& view, double seconds);

    // One step at a time (points in the view's coordinates).
    static bool touchDown(const std::shared_ptr<View>& view, Point point);
    static void touchMove(const std::shared_ptr<View>& view, Point point);
    static void touchUp(const std::shared_ptr<View>& view, Point point);
    static void touchCancel();

    // Typing: one character at a time, each asked of the delegate; the field becomes first
    // responder first. Answers whether every character went in.
    static bool typeText(const std::shared_ptr<TextField>& field, const std::string& text);
    static bool typeText(const std::shared_ptr<TextView>& view, const std::string& text);
    static bool deleteBackward(const std::shared_ptr<TextField>& field);
    // The keyboard's return key; answers what the delegate said.
    static bool pressReturn(const std::shared_ptr<TextField>& field);

    // Swipe on a row and confirm "Delete".
    static bool swipeToDelete(const std::shared_ptr<TableView>& table, IndexPath path);
};

}  // namespace ui
