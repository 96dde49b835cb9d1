#pragma once
// The window system's side of the game: whether a display exists, its event queue (handed out as
// plain PlatformEvents, which the app layer turns into input and renderer calls) and the text entry
// (on-screen keyboard, IME). Nothing here calls up into the layers above.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct PlatformEvent {
    enum class Kind : int32_t {
        PointerDown = 0,   // position: window pixels (left button or a touch)
        PointerMove,
        PointerUp,
        Back,              // the back key (Escape on a desktop)
        Backspace,
        Return,
        Text,              // text: UTF-8 typed while text entry is on
        Quit,
        Pause,             // on: paused (sent to the background or minimised) or back
        Focus,             // on: the window got or lost the keyboard focus
        SizeChanged,       // width, height: the window's new size in pixels
        TargetsReset,      // what was drawn is gone (render targets lost)
        DeviceReset,       // every texture is gone too
        Exposed,           // the window must be drawn again as it is
    };
    Kind kind = Kind::Quit;
    Vec2 position;
    bool on = false;
    int width = 0;
    int height = 0;
    std::string text;
};

class Platform {
public:
    // True when a window can be opened at all: an X11 or Wayland display, or a video driver chosen
    // through SDL_VIDEODRIVER.
    static bool HasDisplay();

    // Waits up to `timeoutSeconds` for the first event (0: does not wait; negative: waits until one
    // comes), then takes every event already queued, appending what the game cares about to `out`.
    // Returns how many were appended. Without the SDL video or events subsystem it only sleeps out
    // the timeout (a positive one) and returns 0.
    static size_t WaitEvents(double timeoutSeconds, std::vector<PlatformEvent>& out);
    static size_t PollEvents(std::vector<PlatformEvent>& out) { return WaitEvents(0, out); }

    // Text entry follows the text focus (see TextFocus). Does nothing without a window system.
    static void StartTextInput();
    static void StopTextInput();
    static bool TextInputActive();

    // The names of the video and audio drivers in use ("x11", "dummy", ...); "none" when that part
    // of SDL is not running.
    static std::string VideoDriver();
    static std::string AudioDriver();
};

}  // namespace eng
