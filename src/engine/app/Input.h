#pragma once
// Pointer and key input. Events are queued as they arrive (from SDL or the test driver) and
// dispatched at the start of the next frame: pointer down, up, click, enter, exit and drag go to
// the topmost node under the pointer that accepts them. Multi-touch is off: one pointer.
#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace eng {

class Component;
class Node;

struct PointerEvent {
    Vec2 position;        // canvas space
    Vec2 pressPosition;   // canvas space, where the press began
    Vec2 delta;           // canvas space, since the last drag event
    Node* target = nullptr;  // the node under the pointer (raycast hit), null when none
    bool used = false;    // a handler may mark it used
};

// Components implement the calls they care about; the event goes to the first handler found from
// the hit graphic's node up through its ancestors. The handler that got the press keeps the pointer:
// it gets the up, and the click when the release is over it again. When the press turns into a drag
// of another handler (a scroll view), the pressed one gets its up at once and no click.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer() const { return true; }
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnPointerEnter(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
    virtual bool WantsDrag() const { return false; }   // scroll views, sliders
    // Sent at the press to the handler that would take a drag (a scroll view stops gliding).
    virtual void OnInitializePotentialDrag(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
};

// Components that take typed text while they hold the text focus (input fields).
class TextHandler {
public:
    virtual ~TextHandler() = default;
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnKeyBackspace() {}
    virtual void OnKeyReturn() {}
    // The focus moved elsewhere (a press on something else, or another field took it).
    virtual void OnFocusLost() {}
};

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
    // The one that had it gets OnFocusLost.
    static void SetTextFocus(Component* receiver);
    static Component* TextFocus();
    static constexpr float dragThreshold = 10;  // reference pixels
    static bool multiTouch;  // always false: one pointer
    static void Reset();
};

}  // namespace eng
