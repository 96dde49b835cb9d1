#pragma once
// Pointer and key input. Events are queued as they arrive (from SDL or the test driver) and
// dispatched at the start of the next frame: pointer down, up, click, enter, exit and drag go to
// the topmost node under the pointer that accepts them. Multi-touch is off: one pointer.
#include <cstdint>
#include <string>

#include "engine/core/Types.h"
#include "engine/platform/PointerEvent.h"  // PointerEvent, PointerHandler (re-exported)
#include "engine/platform/TextFocus.h"     // TextHandler (re-exported)

namespace eng {

class Component;
class Node;

class Input {
public:
    // Injection, in window pixels (y down).
    static void PointerDown(Vec2 px);
    static void PointerMove(Vec2 px);
    static void PointerUp(Vec2 px);
    static void PressBack();
    // Text typed while an input field has focus (UTF-8), and the editing keys.
    static void TextInput(const char* utf8);
    static void KeyBackspace();
    static void KeyReturn();

    // Called by the frame: dispatches what was queued since the last frame.
    static void Dispatch();
    // True during the frame in which the back key was pressed.
    static bool BackPressed();
    static bool PointerHeld();
    static Vec2 PointerPosition();  // canvas space
    // The topmost node under a canvas point whose graphic accepts raycasts (null when none).
    static Node* Raycast(Vec2 canvasPoint);
    // The handler (a PointerHandler component) found from a node up through its ancestors.
    static Component* FindHandler(Node* n);
    // The component that receives typed text (it must implement TextHandler); null clears.
    // The one that had it gets OnFocusLost. The same as eng::TextFocus::Set and Get.
    static void SetTextFocus(Component* receiver);
    static Component* TextFocus();
    static constexpr float dragThreshold = 10;  // reference pixels
    static bool multiTouch;  // always false: one pointer
    static void Reset();
};

}  // namespace eng
