#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Value.h"
#include "platform/preview/FrameStore.h"
#include "platform/ui/Geometry.h"

namespace preview {

enum class TouchPhase { down, move, up, cancel };
enum class Key { backspace, enter };

// The preview's side on the main thread: it draws the key window into the frame store whenever
// something on screen changed, and plays the person's input on the app, as the phone's screen,
// finger and keyboard would. Lives on the main thread; every member is called there.
class ScreenMirror : public std::enable_shared_from_this<ScreenMirror> {
public:
    // Hands a simulated push (its "title" and "message") to the app.
    using PushHandler = std::function<void(const core::Value& payload)>;
    // Pixels per point of the frames.
    static constexpr double kScale = 2;

    static std::shared_ptr<ScreenMirror> create(std::shared_ptr<FrameStore> frames, PushHandler push);
    ScreenMirror(const ScreenMirror&) = delete;
    ScreenMirror& operator=(const ScreenMirror&) = delete;

    // Draws the first frame, then one after every change of the screen, until `stop`.
    void start();
    void stop();

    // A finger on the key window at a point in screen points; answers whether a touch was delivered
    // (a finger put down where nothing takes touches delivers nothing).
    bool touch(TouchPhase phase, ui::Point point);
    // Typed or pasted text, and the keys that do not type, go to the first responder; false when
    // no text field or text view is first responder or it refused the input.
    bool typeText(const std::string& text);
    bool pressKey(Key key);
    // Goes back from the screen on show, as the system would: pops the navigation stack it is in,
    // or dismisses it when it was presented and is its stack's root (or in none); false when there
    // is nothing to go back to. A screen's own back button may do more (tell others it closed).
    bool goBack();
    void push(const std::string& title, const std::string& message);

private:
    struct Passkey {};

public:
    ScreenMirror(Passkey, std::shared_ptr<FrameStore> frames, PushHandler push)
        : frames_(std::move(frames)), push_(std::move(push)) {}

private:
    void drawIfChanged();
    void watchForChanges();

    std::shared_ptr<FrameStore> frames_;
    PushHandler push_;
    bool running_ = false;
    bool drawn_ = false;
    std::uint64_t drawnRevision_ = 0;
};

}  // namespace preview
